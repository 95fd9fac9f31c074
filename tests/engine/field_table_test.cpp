/*
 * Tests how objects are written to XML and read back through tables of their fields, along with a
 * few helpers for file names and digests. CReel has fields of many kinds, among them a list of
 * further reels and a shared label, and its table ties each member to a name in the XML. The tests
 * send reels through text and through copyOf, then compare the members or the text written again.
 */
#include <tramoui/engine/dulvar/file_support.h>
#include <tramoui/engine/dulvar/message_digest.h>
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/engine/ustrel/time_code.h>
#include <tramoui/engine/ustrel/url.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

using namespace ustrel;

struct CLabel {
  static const CFieldTable& fields();
  std::string text;
};

const CFieldTable& CLabel::fields() {
  // Built at the first call and shared by all later ones, so the reference returned stays valid.
  static const CFieldTable table = fieldsOf<CLabel>("label").field("text", &CLabel::text);
  return table;
}

class CReel : public IXMLObject {
  TRAMO_XML_OBJECT(CReel)

 public:
  std::optional<std::string> name;
  int16_t number = 1;
  double speed = 1;
  CTimeCode start;
  CURL url;
  std::string password;
  std::map<std::string, std::string> notes;
  Value custom;
  std::vector<CSharedObjectRef<CReel>> parts;
  std::shared_ptr<const CLabel> label;
};

const CFieldTable& CReel::fields() {
  static const CFieldTable table = fieldsOf<Self>("reel")
                                       .field("name", &Self::name)
                                       .field("number", &Self::number)
                                       .field("speed", &Self::speed)
                                       .field("start", &Self::start)
                                       .field("url", &Self::url)
                                       .secret("password", &Self::password)
                                       .field("note", &Self::notes)
                                       .field("custom", &Self::custom)
                                       .field("part", &Self::parts)
                                       .field("label", &Self::label);
  return table;
}

TEST(EngineXML, CarriesEveryFieldAsASCIIAndSecretsOnlyIntoCopies) {
  CReel reel;
  // The line break needs escaping, since an XML parser turns a bare "\r\n" into "\n".
  reel.name = "Été 日本 🎬 <\"\r\n>";
  // Has no exact binary form, so the text needs enough digits to give back the very same double.
  reel.speed = 0.1;
  reel.start = CTimeCode(CTimeCode::k_rate_NTSC, true, -1800);
  reel.url = URL::fileURL("/a b");
  // A value of one space is lost if blank text is trimmed on reading.
  reel.notes = {{"", " "}};
  reel.custom = Dictionary{{"list", Array{1, "two"}}};
  reel.parts.push_back(makeRef<CReel>());
  reel.parts[0]->password = "hunter2";
  reel.label = std::make_shared<const CLabel>(CLabel{"Reel 1"});

  const std::string xml = reel.toXMLString();
  EXPECT_TRUE(isASCII(xml));
  EXPECT_THAT(xml, Not(HasSubstr("hunter2")));
  const auto read = newFromXMLString<CReel>(xml);
  EXPECT_EQ(std::tie(read->name, read->speed, read->start, read->url, read->notes, read->custom),
            std::tie(reel.name, reel.speed, reel.start, reel.url, reel.notes, reel.custom));
  // A name never set comes back as unset, not as an empty string.
  EXPECT_EQ(read->parts.at(0)->name, std::nullopt);
  EXPECT_EQ(read->label->text, "Reel 1");
  EXPECT_EQ(read->parts.at(0)->label, nullptr);
  EXPECT_EQ(read->toXMLString(), xml);
  EXPECT_EQ(copyOf(reel)->parts.at(0)->password, "hunter2");
}

// Attributes and elements that the table does not name survive both the reading and the copying,
// inner markup included.
TEST(EngineXML, KeepsWhatItDoesNotKnow) {
  const auto reel =
      newFromXMLString<CReel>(R"(<reel gauge="35"><host a="1">x <b/> y</host></reel>)");
  EXPECT_THAT(copyOf(*reel)->toXMLString(),
              AllOf(HasSubstr(R"(gauge="35")"), HasSubstr(R"(<host a="1">x <b/> y</host>)")));
}

TEST(EngineXML, BadXMLThrowsAndChangesNothing) {
  CReel reel;
  const std::string before = reel.toXMLString();
  // Two of these set a name before the part that fails: 40000 is above 32767, the most an int16_t
  // holds, and "soon" is no time code. A reader that filled in the reel as it went would leave "x"
  // behind.
  for (const char* bad :
       {"", "<reel", "<other/>", R"(<reel name="x" number="40000"/>)",
        R"(<reel name="x"><part start="soon"/></reel>)", "<reel><custom/></reel>"}) {
    EXPECT_THROW(reel.fromXMLString(bad), CException) << bad;
    EXPECT_EQ(reel.toXMLString(), before);
  }
}

TEST(FileSupport, MakesNamesSafeAndUnique) {
  using dulvar::FileSupport;
  // A leading dot and the line break become "_", and slashes become ":". A path, as in the next
  // line, keeps its slashes and the name ".b", but ".." turns into "__".
  EXPECT_EQ(FileSupport::safeFileName("../a/b\n1"), "_.:a:b_1");
  EXPECT_EQ(FileSupport::safeFilePath("/a/../.b/"), "/a/__/.b/");
  EXPECT_EQ(FileSupport::safeFilePath(""), "");
  scratchFile("a-1.mov");
  // Both a.mov and a-1.mov exist by the time of the call, so the first free number is 2.
  EXPECT_EQ(FileSupport::uniqueFileName(scratchFile("a.mov"), "-"), scratch("a-2.mov"));
  EXPECT_EQ(dulvar::CMessageDigest("abc", dulvar::CMessageDigest::Kind::MD5).toString(),
            "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace tramoui::test
