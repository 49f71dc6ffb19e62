// Desktop answers to the device queries.
#include "framework/DeviceQueries.h"

#include <array>

namespace Brivane {
namespace {
// Answers the device queries with fixed values and builds permission names from a table. The
// enum's number is the index into that table, so both lists must keep the same order and length:
// CAMERA is 5 and picks the sixth entry.
constexpr std::array<std::string_view, 24> kPermissionNames = {
    "ACCESS_COARSE_LOCATION",
    "ACCESS_FINE_LOCATION",
    "ADD_VOICEMAIL",
    "BODY_SENSORS",
    "CALL_PHONE",
    "CAMERA",
    "GET_ACCOUNTS",
    "PROCESS_OUTGOING_CALLS",
    "READ_CALENDAR",
    "READ_CALL_LOG",
    "READ_CONTACTS",
    "READ_EXTERNAL_STORAGE",
    "READ_PHONE_STATE",
    "READ_SMS",
    "RECEIVE_MMS",
    "RECEIVE_SMS",
    "RECEIVE_WAP_PUSH",
    "RECORD_AUDIO",
    "SEND_SMS",
    "USE_SIP",
    "WRITE_CALENDAR",
    "WRITE_CALL_LOG",
    "WRITE_CONTACTS",
    "WRITE_EXTERNAL_STORAGE",
};
}  // namespace

std::optional<std::string> AndroidJavaUti::GetNetworkCountryISO() {
    return std::nullopt;
}

int AndroidJavaUti::GetSDKInt() {
    return 0;
}

const std::string& AndroidJavaUti::CurrentPkgName() {
    // A function-local static, so the returned reference stays valid between calls.
    static const std::string name = "com.brivane.tessly";
    return name;
}

std::string AndroidJavaUti::PermissionName(AndroidPermission permission) {
    // The unsigned cast turns a negative value into a huge index, so the single check below
    // rejects both ends.
    const auto index = static_cast<std::size_t>(permission);
    if (index >= kPermissionNames.size()) return {};
    return "android.permission." + std::string(kPermissionNames[index]);
}

}  // namespace Brivane
