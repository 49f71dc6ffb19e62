// One event as one line of JSON: its id, time, stream, name, typed parameters in order,
// session, device and sequence number.
#pragma once
#include <string>

#include "analytics/EventTransport.h"

namespace Brivane {

// {"id":"<session>-7","time":"2024-05-01T10:00:00.123Z","ms":...,"stream":"analytics","name":"level_start",
//  "params":[{"name":"level","type":"string","value":"5"}],"session":"..","device":"..","seq":7}
std::string EventToJsonLine(const EventRecord& record, const EventIdentity& identity);

}  // namespace Brivane
