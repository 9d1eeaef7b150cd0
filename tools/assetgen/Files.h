#pragma once
// Writing generated files; a failure ends the generator, so the build never packs a half-written asset.

#include <string>
#include <vector>
#include "core/Types.h"

// Writes the bytes to path (folders are created), or exits with a message.
void WriteFileOrDie(const std::string& path, const std::vector<u8>& bytes);

// Writes the text to path byte for byte, or exits with a message.
void WriteTextOrDie(const std::string& path, const std::string& text);

// Stops the generator with the message on stderr.
[[noreturn]] void Die(const std::string& message);

// Appends v to bytes as a little-endian 16- or 32-bit field.
void PutU16(std::vector<u8>& bytes, u32 v);
void PutU32(std::vector<u8>& bytes, u32 v);
