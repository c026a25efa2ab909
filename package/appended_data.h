#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Data appended to an executable image: the setup database behind the setup program, the
// language file behind kel.dll. An image is a PE file or an ELF file.
namespace package {

// Reads `length` bytes at `offset`; only ranges inside the file are asked for.
using RangeReader = std::function<std::string(std::uint64_t offset, std::uint64_t length)>;

// Where the image of a file ends, from its headers alone.
//   PE:  the largest raw-data offset + raw-data size over the section table, which is taken to
//        start right after the file header and a 224-byte optional header.
//   ELF: the largest end of the ELF header, the program and section header tables, every section
//        that has file data and every segment's file part (32/64-bit, either byte order).
// A file that is neither, or whose headers are malformed, gives its own size (no appended data).
// The result may lie beyond the file size when sections claim more data than the file holds.
std::uint64_t imageEnd(std::uint64_t fileSize, const RangeReader& read);
// The same for a file held in memory.
std::uint64_t imageEnd(std::string_view fileBytes);

// Everything after the image end of a file; empty when there is nothing after it or the file is
// not a recognisable image. Reads only the headers and the tail. A file that cannot be opened
// or read raises platform::PlatformError.
std::string appendedData(const std::string& windowsPath);

}  // namespace package
