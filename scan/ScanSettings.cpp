// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ScanSettings.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryErrors.h"
#include "settings/SettingsKeys.h"

namespace {

// Stores the scan's timing, priority text and list name in the current user's registry under
// SettingsKeys::scan(). read begins with the defaults and replaces a field only when its stored
// value can be read, and write puts all six values back. Both go through these names, so changing
// one's text would leave the value already saved under the old name unread.
const QString SettleValue = QStringLiteral("SettleMs");
const QString WindowValue = QStringLiteral("WindowMs");
const QString ResumeValue = QStringLiteral("ResumeMs");
const QString PriorityEveryValue = QStringLiteral("PriorityEveryMs");
const QString PriorityValue = QStringLiteral("Priority");
const QString ListValue = QStringLiteral("List");

// A time that is missing, cannot be read or is out of the panel's range leaves the default.
void readTime(const Registry& registry, const QString& name, int least, int& time)
{
    try {
        const qint32 value = registry.readInteger(name);
        // Both bounds are inclusive. With a least of 1, a stored 0 is ignored and time keeps what
        // the caller put there, the default.
        if (value >= least && value <= ScanSettings::MostMs)
            time = value;
    } catch (const RegistryReadError&) {
    }
}

// Takes any string as it is: the priority and the list name are not checked for meaning here.
void readText(const Registry& registry, const QString& name, QString& text)
{
    try {
        text = registry.readString(name);
    } catch (const RegistryReadError&) {
    }
}

} // namespace

ScanSettings ScanSettings::read()
{
    ScanSettings settings;
    const QString key = SettingsKeys::scan();
    Registry registry(RootKey::CurrentUser);
    // Without the key, as before the first write, the defaults are returned.
    if (!registry.keyExists(key) || !registry.openKeyReadOnly(key))
        return settings;
    readTime(registry, SettleValue, 0, settings.timing.settleMs);
    // A window or an interval of nothing would never look at the squelch or the priority channel.
    readTime(registry, WindowValue, 1, settings.timing.windowMs);
    readTime(registry, ResumeValue, 0, settings.timing.resumeMs);
    readTime(registry, PriorityEveryValue, 1, settings.timing.priorityEveryMs);
    readText(registry, PriorityValue, settings.priority);
    readText(registry, ListValue, settings.list);
    return settings;
}

void ScanSettings::write() const
{
    Registry registry(RootKey::CurrentUser);
    registry.openKey(SettingsKeys::scan(), true);
    // Times are written without a range check; one outside the limits readTime applies would come
    // back as the default on the next read.
    registry.writeInteger(SettleValue, timing.settleMs);
    registry.writeInteger(WindowValue, timing.windowMs);
    registry.writeInteger(ResumeValue, timing.resumeMs);
    registry.writeInteger(PriorityEveryValue, timing.priorityEveryMs);
    registry.writeString(PriorityValue, priority);
    registry.writeString(ListValue, list);
    registry.closeKey();
}
