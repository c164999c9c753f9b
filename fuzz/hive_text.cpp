// The hive-file parser on any bytes, as a damaged or hostile settings file would hold them. What
// it accepts must survive our own save: written out and read again, the hive is the same, and a
// second save writes the same text.

#include "fuzz/FuzzInput.h"

#include "platform/registry/HiveText.h"
#include "platform/registry/RootKey.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const RootKey root : {RootKey::CurrentUser, RootKey::LocalMachine}) {
        const QString rootName = rootKeyName(root);
        const std::optional<Hive> hive = parseHive(bytes, rootName);
        if (!hive)
            continue;
        const QByteArray text = formatHive(*hive, rootName);
        const std::optional<Hive> reread = parseHive(text, rootName);
        FUZZ_CHECK(reread, "a hive we wrote reads back");
        FUZZ_CHECK(formatHive(*reread, rootName) == text, "a second save writes the same text");
        const QList<const Hive::Key*> keys = hive->keys();
        FUZZ_CHECK(reread->keys().size() == keys.size(), "every key survives a save");
        for (const Hive::Key* key : keys) {
            const Hive::Key* again = reread->key(key->path);
            FUZZ_CHECK(again && again->path == key->path && again->values == key->values,
                       "every key keeps its name and values");
        }
    }
    return 0;
}
