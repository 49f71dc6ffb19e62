// One event as one line of JSON: time, stream, name, typed parameters in order,
// session, device and sequence number.
#pragma once
#include <string>

#include "analytics/EventTransport.h"

namespace Brivane {

// {"time":"2024-05-01T10:00:00.123Z","ms":...,"stream":"analytics","name":"level_start",
//  "params":[{"name":"level","type":"string","value":"5"}],"session":"..","device":"..","seq":7}
std::string EventToJsonLine(const EventRecord& record, const EventIdentity& identity);

}  // namespace Brivane
