// The files the designer writes: record files where the user names them, and
// stored records in pos_sdk_temp of the current directory, where get_command
// finds them as GROUP#NAME.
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

// Whether part may be the GROUP or NAME of a stored record: the library's
// own rule (get_command finds no record otherwise), not "." or "..", and no
// "/" or "\".
bool IsSafeNamePart(const std::string& part);

// Writes record as pos_sdk_temp/GROUP#NAME of the current directory,
// creating pos_sdk_temp (private to the user) when it is absent; returns the
// file's path. Throws std::invalid_argument for an unsafe group or name,
// std::runtime_error when the file cannot be written.
std::string StoreRecord(const std::string& group, const std::string& name, const std::string& record);

}  // namespace orva::studio
