/*
 * Lists the stored MP3 audio settings and checks the bit rate against the table of data rates,
 * exactly for a constant rate and by its range for a variable one.
 */
#include <algorithm>

#include <tramoui/engine/tramo/encoders/findings.h>
#include <tramoui/engine/tramo/encoders/formats/mp3.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

const CFieldTable& CMP3AudioMediaEncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CAudioMediaEncoderSettings>()
                                       .field("bitRate", &Self::bitRate)
                                       .field("variableRate", &Self::useVBREncoding)
                                       .field("smartAdjustments", &Self::smartAdjustments)
                                       .field("jointStereo", &Self::jointStereo)
                                       .field("filterBelow10Hz", &Self::filterBelow10Hz);
  return table;
}

void CMP3AudioMediaEncoderSettings::validate(const CSourceDescription& source,
                                             Errors& findings) const {
  CAudioMediaEncoderSettings::validate(source, findings);
  // The division drops the remainder, so the check and its message work in whole kbit/s: 192'000
  // gives 192.
  const int32_t kbps = bitRate / 1000;
  const bool isInRange = kbps >= kDataRates[0] && kbps <= std::ranges::max(kDataRates);
  // An average of 200 passes with a variable rate but fails as a constant one, because the table
  // goes from 192 to 224. The binary search needs the table in ascending order.
  if (useVBREncoding ? !isInRange : !std::ranges::binary_search(kDataRates, kbps)) {
    findings.push_back(finding(Finding::InvalidMP3DataRate, "InvalidMP3DataRateMsg", kbps));
  }
}

const CFieldTable& CMP3EncoderSettings::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CEncoderSettings>();
  return table;
}

}  // namespace tramo
