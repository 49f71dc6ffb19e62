// The cloud save service's requests.
#include "cloudsave/CloudClient.h"

#include "engine/net/Http.h"

namespace Brivane::Tessly {

// Turns each cloud save call into blocking HTTP and its outcome into a CloudAnswer. The public
// calls only choose method, path, credentials and body; Send checks the address, adds the headers,
// waits for the response and sorts it into a kind. The members stay as constructed, and the flag
// behind `abort` belongs to the caller, so it must outlive the client. Slashes ending the base are
// dropped because each path starts with one.
CloudClient::CloudClient(std::string baseUrl, const std::atomic<bool>* abort, long timeoutMs)
    : m_base(std::move(baseUrl)), m_abort(abort), m_timeoutMs(timeoutMs) {
    while (!m_base.empty() && m_base.back() == '/') m_base.pop_back();
}

std::string CloudClient::CheckAddress(const std::string& url) {
    if (url.rfind("https://", 0) == 0 && url.size() > 8) return "";
    if (url.rfind("http://", 0) == 0) {
        if (engine::IsLoopbackUrl(url)) return "";
        return "plain http is only used on this machine; give an https address";
    }
    return "the cloud save address must start with https://";
}

CloudAnswer CloudClient::Send(const std::string& method, const std::string& path, const CloudCredentials* who,
                              const std::string& body) const {
    CloudAnswer answer;
    // Checked before the request is built, so no token goes to a refused address. The status stays
    // 0, which CloudSync::Failed treats as worth a retry.
    if (const std::string why = CheckAddress(m_base); !why.empty()) {
        answer.kind = CloudAnswer::Kind::Refused;
        answer.message = why;
        return answer;
    }
    engine::HttpRequest request;
    request.method = method;
    request.url = m_base + path;
    request.body = body;
    request.timeoutMs = m_timeoutMs;
    request.abort = m_abort;
    request.maxAnswerBytes = 1 << 20;
    request.headers.emplace_back("Content-Type", "application/json");
    if (who && who->Valid()) {
        request.headers.emplace_back("Tessly-Account", who->account);
        request.headers.emplace_back("Authorization", "Bearer " + who->token);
    }
    const engine::HttpResponse response = engine::SendHttp(request);
    answer.status = response.status;
    if (!response.Answered()) {
        answer.kind = CloudAnswer::Kind::Unreachable;
        answer.message = "the cloud save service did not answer (" + response.error + ")";
        return answer;
    }
    // With exceptions off, text that is not JSON parses to a discarded value; an empty object
    // replaces it so the lookups below find nothing instead of failing.
    answer.body = nlohmann::json::parse(response.body, nullptr, false);
    if (answer.body.is_discarded()) answer.body = nlohmann::json::object();
    // Read before the status is judged, so a 409 can carry the service's version too.
    if (answer.body.is_object() && answer.body.contains("version") &&
        answer.body["version"].is_number_integer())
        answer.version = answer.body["version"].get<std::int64_t>();
    if (response.status >= 200 && response.status < 300 && answer.body.is_object()) {
        answer.kind = CloudAnswer::Kind::Ok;
        return answer;
    }
    // A 2xx whose body is JSON but not an object, such as a list, also ends here as Refused.
    answer.kind = response.status == 409 ? CloudAnswer::Kind::Conflict : CloudAnswer::Kind::Refused;
    const std::string text =
        answer.body.is_object() && answer.body.value("message", nlohmann::json()).is_string()
            ? answer.body["message"].get<std::string>()
            : "";
    answer.message = "the cloud save service answered " + std::to_string(response.status) +
                     (text.empty() ? std::string() : ": " + text);
    return answer;
}

CloudAnswer CloudClient::CreateAccount() const {
    return Send("POST", "/v1/accounts", nullptr, "{}");
}

CloudAnswer CloudClient::ReadRecord(const CloudCredentials& who) const {
    return Send("GET", "/v1/record", &who, "");
}

CloudAnswer CloudClient::WriteRecord(const CloudCredentials& who, std::int64_t baseVersion,
                                     const nlohmann::json& data) const {
    return Send("PUT", "/v1/record", &who,
                nlohmann::json{{"base_version", baseVersion}, {"data", data}}.dump());
}

CloudAnswer CloudClient::NewLinkCode(const CloudCredentials& who) const {
    return Send("POST", "/v1/link", &who, "{}");
}

CloudAnswer CloudClient::RedeemLinkCode(const CloudCredentials& who, const std::string& code) const {
    // A device without an account sends the code alone, with no account headers.
    return Send("POST", "/v1/link/redeem", who.Valid() ? &who : nullptr,
                nlohmann::json{{"code", code}}.dump());
}

}  // namespace Brivane::Tessly
