// The advertisements' part of the scripted driver: the "ads" state part and the
// "ad-close" and "ad-network KEY=VALUE" commands.
#pragma once

namespace Brivane::Tessly {

class Session;

class ScriptDriver;

void RegisterAdsDriver(ScriptDriver& driver, Session& session);
// The ad SDKs' application-state notice: the application is back in the foreground
// (the app-open advertisement shows itself then).
void NotifyAdsForeground(Session& session);

}  // namespace Brivane::Tessly
