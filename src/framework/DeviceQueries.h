// Device queries of the phone builds with their desktop answers: no mobile
// network country, API level 0, the game's package name; and the runtime
// permission names.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Brivane {

enum class AndroidPermission : int {
    ACCESS_COARSE_LOCATION = 0,
    ACCESS_FINE_LOCATION,
    ADD_VOICEMAIL,
    BODY_SENSORS,
    CALL_PHONE,
    CAMERA,
    GET_ACCOUNTS,
    PROCESS_OUTGOING_CALLS,
    READ_CALENDAR,
    READ_CALL_LOG,
    READ_CONTACTS,
    READ_EXTERNAL_STORAGE,
    READ_PHONE_STATE,
    READ_SMS,
    RECEIVE_MMS,
    RECEIVE_SMS,
    RECEIVE_WAP_PUSH,
    RECORD_AUDIO,
    SEND_SMS,
    USE_SIP,
    WRITE_CALENDAR,
    WRITE_CALL_LOG,
    WRITE_CONTACTS,
    WRITE_EXTERNAL_STORAGE,
};

struct AndroidJavaUti {
    // The current mobile network's country code; none on a desktop.
    static std::optional<std::string> GetNetworkCountryISO();
    // The operating system's API level; 0 on a desktop.
    static int GetSDKInt();
    static const std::string& CurrentPkgName();
    // "android.permission." + the member's name; empty for a value outside the enumeration.
    static std::string PermissionName(AndroidPermission permission);
};

}  // namespace Brivane
