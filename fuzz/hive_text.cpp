// SPDX-License-Identifier: GPL-3.0-or-later
// The hive-file reader on any bytes, as a damaged, hostile or hand-edited settings file would hold
// them. Whatever it reads, our save must write so that it reads back: within the size the reader
// accepts (or the save is refused), with every line read, to the same hive, and a second save
// writes the same text.

#include "fuzz/FuzzInput.h"

#include "platform/registry/HiveText.h"
#include "platform/registry/RootKey.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // One root a run: the one the input names, so that its sections are read, not skipped.
    const RootKey root = bytes.contains("HKEY_LOCAL_MACHINE") ? RootKey::LocalMachine : RootKey::CurrentUser;
    {
        const QString rootName = rootKeyName(root);
        const ParsedHive parsed = parseHive(bytes, rootName);
        FUZZ_CHECK(!parsed.unreadable || parsed.hive.isEmpty(), "a file of which nothing was read gives no keys");
        const QByteArray text = formatHive(parsed.hive, rootName);
        // A save this large is refused rather than written.
        if (text.size() > MaxHiveBytes)
            return 0;
        const ParsedHive reread = parseHive(text, rootName);
        FUZZ_CHECK(reread.skipped.isEmpty(), "every line we write reads back");
        FUZZ_CHECK(reread.hive == parsed.hive, "a save keeps every key and value");
        FUZZ_CHECK(formatHive(reread.hive, rootName) == text, "a second save writes the same text");
    }
    return 0;
}
