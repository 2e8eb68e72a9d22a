#pragma once
// Problem texts, names and messages are bytes, read as Latin-1: in JSON each byte travels as the
// character it stands for, so every record is valid UTF-8 whatever the input held.

#include <string>

namespace tavi::cli {

std::string utf8FromLatin1(const std::string& bytes);
// False when text holds a character beyond Latin-1 (a record no part of ours wrote).
bool latin1FromUtf8(const std::string& text, std::string& bytes);

}  // namespace tavi::cli
