# What the library links. No public header includes any of it, but a host that links the static
# library needs these targets too, so the installed package reads this file as well.
find_package(Threads REQUIRED)
find_package(pugixml REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFmpeg REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
pkg_check_modules(Secret REQUIRED IMPORTED_TARGET libsecret-1)
