/*
 * Keeps a marker's two image sources exclusive and names its fields for reading and writing. Both
 * setters go through removeImage before they store a usable value, so a frame and a file are not
 * held together.
 */
#include <tramoui/engine/tramo/marker.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

const CFieldTable& CMarker::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self>("marker")
                                       .field("kind", &Self::kind)
                                       .field("time", &Self::time)
                                       .field("duration", &Self::duration)
                                       .field("name", &Self::name)
                                       .field("link", &Self::link)
                                       .field("imageTime", &Self::imageTime_)
                                       .field("imageURL", &Self::imageURL_);
  return table;
}

void CMarker::setImageTime(const CTimeCode& imageTime) {
  // An invalid time clears the frame alone, so a marker with an image file keeps that file.
  if (imageTime.isValid()) removeImage();
  imageTime_ = imageTime;
}

void CMarker::setImageURL(const CURL& imageURL) {
  if (imageURL) removeImage();
  imageURL_ = imageURL;
}

void CMarker::removeImage() {
  imageTime_ = {};
  imageURL_ = {};
}

}  // namespace tramo
