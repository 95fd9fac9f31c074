/*
 * Checks that property lists and object archives come back as they were written, and that damaged
 * ones give an Error instead of a crash or a half-read result. Lists are compared with Python's
 * reader and writer as an outside judge, and a streamed write is compared byte for byte with the
 * ordinary one. For archives, a small tree of Folder and Trash objects covers shared children,
 * weak parents and the swap of a decoded object, and archives built by hand cover bad references.
 */
#include <tramoui/platform/archive.h>
#include <tramoui/platform/property_list.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

std::string repeated(std::string_view text, int count) {
  std::string result;
  while (count-- > 0) result += text;
  return result;
}

TEST(PropertyLists, SurviveATripThroughPython) {
  // The values sit at the edges of the format: characters that XML must escape, text outside
  // ASCII, a string of one blank, both ends of the 64-bit integers, a fraction with no exact
  // binary form, and empty containers.
  const Value list = Dictionary{{"text <&>", "Été 日本 🎬 \"\n\t "},
                                {"blank", " "},
                                {"numbers", Array{true, INT64_MIN, UINT64_MAX, 0.1}},
                                {"data", Data{0, 255, 7, 9}},
                                {"date", Date{1e9}},
                                {"empty", Array{"", Array(), Dictionary()}}};
  ASSERT_TRUE(writePropertyList(scratch("ours"), list));
  run("python3 -c 'import plistlib, sys; plistlib.dump(plistlib.load(sys.stdin.buffer, "
      "fmt=plistlib.FMT_XML), sys.stdout.buffer)' <" +
      shellQuoted(scratch("ours")) + " >" + shellQuoted(scratch("theirs")));
  EXPECT_EQ(readPropertyList(scratch("theirs")), list);
  // Null has no form in a property list, so the whole array is refused rather than written without
  // it.
  EXPECT_FALSE(serializePropertyList(Array{Value(), 1}));
}

TEST(PropertyLists, DamageIsAnError) {
  const auto wrapped = [](const std::string& body) { return "<plist>" + body + "</plist>"; };
  // Besides broken values, the list has text or elements after the root, a missing plist element,
  // a key without a value and a value without a key. The last document nests 100,000 arrays, which
  // would exhaust the stack of a parser that recursed without a limit.
  for (const std::string& document :
       {std::string(), wrapped(""), wrapped("<true/>") + "<x/>", wrapped("<true/>") + "text",
        std::string("<plist><array><true/>"), std::string("<array/>"),
        wrapped("<integer>1x</integer>"), wrapped("<data>*</data>"), wrapped("<date>soon</date>"),
        wrapped("<dict><key>a</key></dict>"), wrapped("<dict><true/><true/></dict>"),
        wrapped("<array>text</array>"), wrapped("<set/>"),
        wrapped(repeated("<array>", 100'000) + repeated("</array>", 100'000))}) {
    Error error;
    EXPECT_FALSE(parsePropertyList(document, &error)) << document.substr(0, 80);
    EXPECT_TRUE(error);
  }
  Error error;
  parsePropertyList("<plist>\n<array>\n</dict>", &error);
  EXPECT_THAT(error.localizedDescription(), HasSubstr("line 3"));
}

// A batch file holds its long text once, in memory as on the way to the disk.
TEST(PropertyLists, ALongStringIsWrittenInPiecesAndReadInPlace) {
  const Array rest{"cluster", Dictionary{{"a", Array{1, Dictionary()}}}, Array()};
  for (const std::string lead : {"Été <&> 日本 🎬 \"\n", ""}) {
    SCOPED_TRACE(lead);
    // A byte at a time, so that pieces end inside characters.
    const auto byBytes = [&](const ByteSink& sink) {
      for (const char byte : lead) {
        if (!sink(std::string_view(&byte, 1))) return false;
      }
      return true;
    };
    ASSERT_TRUE(writePropertyList(scratch("list"), byBytes, rest));
    // The streamed text becomes the first item and rest follows, so the list written in pieces
    // must equal this array in its bytes and when read back by either reader.
    Array whole{lead};
    whole.insert(whole.end(), rest.begin(), rest.end());
    const std::string expected = serializePropertyList(whole).value();
    EXPECT_EQ(readFile(scratch("list")), expected);
    EXPECT_EQ(readPropertyList(scratch("list")), Value(whole));
    EXPECT_EQ(parsePropertyListInPlace(expected), Value(whole));
  }
  // A source that returns false makes the write fail and leaves the file of the last round, whose
  // four items are the empty lead and the three of rest.
  EXPECT_FALSE(writePropertyList(
      scratch("list"), [](const ByteSink&) { return false; }, rest));
  EXPECT_EQ(readPropertyList(scratch("list")).value().array()->size(), 4);

  Error error;
  const std::string damaged = "<plist>\n<array>\n<string>a</dict>";
  EXPECT_FALSE(parsePropertyListInPlace(damaged));
  EXPECT_FALSE(readPropertyList(scratchFile("damaged", damaged), &error));
  EXPECT_THAT(error.localizedDescription(), HasSubstr("line 3"));
}

class Folder : public Object, public Coding {
  TRAMO_OBJECT(Folder)

 public:
  void encodeWithCoder(Archiver& coder) const override {
    coder.encode(name, "name");
    // The parent is kept only if the archive holds it for another reason. Archiving root keeps the
    // link from child to root, while archiving child alone gives a folder without a parent.
    coder.encodeConditionalObject(parent.lock(), "parent");
    coder.encodeObjects(children, "children");
  }

  bool initWithCoder(Unarchiver& coder) override {
    parent = coder.decodeObject({&classInfo()}, "parent");
    children = coder.decodeObjects({&classInfo()}, "children");
    // A missing name becomes empty here instead of leaving the default "folder" in place, so the
    // return value can refuse the object and with it the whole archive.
    name = coder.decodeString("name").value_or("");
    return !name.empty();
  }

  // A non-null result takes the place of the decoded object, and null keeps it.
  ObjectRef awakeAfterUsingCoder() override;

  std::string name = "folder";
  std::weak_ptr<Object> parent;
  std::vector<ObjectRef> children;
};

class Trash : public Folder {
  TRAMO_OBJECT(Trash)
};

const Class& Folder::classInfo() {
  // The name given here is the one an archive lists under "classes".
  static const Class info = describe<Self, Object>("Folder");
  return info;
}

const Class& Trash::classInfo() {
  // Naming Folder as the base lets a Trash pass where the decoder allows Folder, as among the
  // children. The reverse does not hold: a Folder is refused where Trash is asked for.
  static const Class info = describe<Self, Folder>("Trash");
  return info;
}

ObjectRef Folder::awakeAfterUsingCoder() {
  // The replacement is a new object, so it has the default name and no children, whatever was
  // decoded.
  return name == "trash" ? std::make_shared<Trash>() : nullptr;
}

TEST(Archives, KeepSharingParentsAndClassReplacement) {
  const auto root = std::make_shared<Folder>(), child = std::make_shared<Folder>();
  const auto trash = std::make_shared<Trash>();
  trash->name = "trash";
  child->parent = root;
  // The same child stands twice in the list, and must come back as one object in two places rather
  // than as two copies.
  root->children = {child, child, trash};

  const auto decoded = Unarchiver::unarchive<Folder>(*Archiver::archive(root));
  ASSERT_EQ(decoded->children.size(), 3);
  EXPECT_EQ(decoded->children[0], decoded->children[1]);
  EXPECT_EQ(static_cast<Folder&>(*decoded->children[0]).parent.lock(), decoded);
  EXPECT_EQ(decoded->children[2]->className(), "Trash");

  const Data alone = *Archiver::archive(child);
  EXPECT_TRUE(Unarchiver::unarchive<Folder>(alone)->parent.expired());
  EXPECT_FALSE(Unarchiver::unarchive<Trash>(alone));
}

TEST(Archives, DamageIsAnError) {
  const CapturedLog log;
  // INT_MAX stands for no child: the comparison then gives a count of 0 and the array of
  // references stays empty.
  const auto folder = [](const Value& name, int child) {
    return Dictionary{{"classes", Array(1, "Folder")},
                      {"values", Dictionary{{"name", name}}},
                      {"references", Dictionary{{"children", Array(child != INT_MAX, child)}}}};
  };
  const auto archive = [](const Array& objects) {
    return toData(*serializePropertyList(Dictionary{{"version", 1}, {"objects", objects}}));
  };
  Array chain;
  // Each object names the next number as its child, a chain 100,000 deep that must end in an error
  // and not in a stack overflow.
  for (int i = 1; i <= 100'000; ++i) chain.emplace_back(folder("a", i));
  const Data whole = archive(Array(1, folder("a", INT_MAX)));
  // An intact archive from the same helpers must open, so the failures below come from the damage
  // and not from the way the archives are built.
  ASSERT_TRUE(Unarchiver::unarchive<Folder>(whole));

  // In turn: a file cut short, no objects, three references that lead to no usable child, a name
  // that is no string, an empty name that initWithCoder refuses, and the long chain.
  for (const Data& data : {Data(whole.begin(), whole.end() - 20), archive({}),
                           archive(Array(1, folder("a", 1))), archive(Array(1, folder("a", -1))),
                           archive(Array(1, folder("a", 0))), archive(Array(1, folder(5, INT_MAX))),
                           archive(Array(1, folder("", INT_MAX))), archive(chain)}) {
    Error error;
    EXPECT_FALSE(Unarchiver::unarchive<Folder>(data, &error));
    EXPECT_TRUE(error);
  }
}

}  // namespace
}  // namespace tramoui::test
