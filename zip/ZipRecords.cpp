/*
 * Decodes the fixed part of local and central headers into structs. Each read takes the next bytes
 * from the cursor, so the statement order is the file's field order and must not change. Only the
 * lengths of the name, extra field and comment are read, not their bytes.
 */
#include "zip/ZipRecords.h"

namespace KAV {

LocalFileHeader readLocalFileHeader(ByteCursor fields) {
    // Copying the bytes straight over the struct would misplace fields: five 16-bit fields end at
    // byte 10, but alignment normally puts `crc32` at 12.
    LocalFileHeader header{};
    header.versionNeeded = fields.read<std::uint16_t>();
    header.flags = fields.read<std::uint16_t>();
    header.compressionMethod = fields.read<std::uint16_t>();
    header.modifiedTime = fields.read<std::uint16_t>();
    header.modifiedDate = fields.read<std::uint16_t>();
    header.crc32 = fields.read<std::uint32_t>();
    // 0xFFFFFFFF is stored unchanged here; the ZIP64 extra field then holds the real size.
    header.compressedSize = fields.read<std::uint32_t>();
    header.uncompressedSize = fields.read<std::uint32_t>();
    header.fileNameLength = fields.read<std::uint16_t>();
    header.extraFieldLength = fields.read<std::uint16_t>();
    return header;
}

CentralDirectoryHeader readCentralDirectoryHeader(ByteCursor fields) {
    CentralDirectoryHeader header{};
    // The reads total 42 bytes: eleven 16-bit and five 32-bit fields.
    header.versionMadeBy = fields.read<std::uint16_t>();
    header.versionNeeded = fields.read<std::uint16_t>();
    header.flags = fields.read<std::uint16_t>();
    header.compressionMethod = fields.read<std::uint16_t>();
    header.modifiedTime = fields.read<std::uint16_t>();
    header.modifiedDate = fields.read<std::uint16_t>();
    header.crc32 = fields.read<std::uint32_t>();
    header.compressedSize = fields.read<std::uint32_t>();
    header.uncompressedSize = fields.read<std::uint32_t>();
    header.fileNameLength = fields.read<std::uint16_t>();
    header.extraFieldLength = fields.read<std::uint16_t>();
    header.fileCommentLength = fields.read<std::uint16_t>();
    header.diskNumberStart = fields.read<std::uint16_t>();
    header.internalAttributes = fields.read<std::uint16_t>();
    header.externalAttributes = fields.read<std::uint32_t>();
    header.localHeaderOffset = fields.read<std::uint32_t>();
    return header;
}

} // namespace KAV
