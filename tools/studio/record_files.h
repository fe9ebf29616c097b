// The record files the designer opens and saves where the user names them
// (stored records are the library's: its host stores them through the
// engine).
#pragma once

#include <string>

namespace orva::studio {

// The text of the record file at path. Throws StudioRefusal: 404 when it
// cannot be read, 413 when it is larger than any record the engine renders.
std::string ReadRecordFile(const std::string& path);

// WriteFileAtomically of record to path; returns the file's absolute path.
// Throws StudioRefusal (409, the path and the system's reason) when it fails.
std::string SaveRecordFile(const std::string& path, const std::string& record);

// Replaces the file at path with text, atomically: the text goes to a new
// file beside it, which then takes the old one's name, so a reader sees the
// old file or the new one, never a part. Throws std::runtime_error naming the
// path and the system's reason.
void WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace orva::studio
