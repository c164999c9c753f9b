// SPDX-License-Identifier: GPL-3.0-or-later
// The version-block reader on any bytes, bare or as an ELF file, as a damaged or hostile program
// file would hold them. A block it accepts must be one our writer reproduces: written out and
// read again, it is the same block.

#include "fuzz/FuzzInput.h"

#include "platform/version/ElfSection.h"
#include "platform/version/VersionBlock.h"
#include "platform/version/VersionBlockWriter.h"
#include "platform/version/VersionFile.h"
#include "platform/version/VersionSection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const std::optional<QByteArrayView> section = findElfSection(bytes, VersionSectionName)) {
        FUZZ_CHECK(section->data() >= bytes.data() && section->data() + section->size() <= bytes.data() + bytes.size(),
                   "a section lies inside its file");
    }
    versionBlockInFile(bytes);

    const std::optional<VersionBlock> block = parseVersionBlock(bytes);
    if (!block)
        return 0;
    block->stringValue(QStringLiteral("FileVersion"));
    QByteArray written;
    try {
        written = writeVersionBlock(*block);
    } catch (const VersionBlockTooLarge&) {
        // Our writer pads where a foreign one need not; such a block cannot be written back.
        return 0;
    }
    const std::optional<VersionBlock> reread = parseVersionBlock(written);
    FUZZ_CHECK(reread && *reread == *block, "a block reads back as written");
    return 0;
}
