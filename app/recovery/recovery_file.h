#pragma once
// The recovery file on disk: its format, and how it is written and read safely. The files hold
// text the user has not saved, so they are private (0600 in 0700 folders), written the way a
// save is (a new file created exclusively beside the old one, then renamed over it, never
// through a link), and read only when they are regular files of a sane size, so that nothing
// planted in the folder can hang the program, fill its memory or be overwritten by it.

#include <QString>
#include <vector>

namespace recovery_file {

// What is kept of a modified document.
struct Document {
    QString title;
    QString path;  // empty for a document without a file
    QString text;  // the editor text, line breaks as paragraph separators
    bool operator==(const Document&) const = default;
};

// A recovery file is never read past this size, nor written past it.
constexpr qint64 kMaxBytes = qint64(512) << 20;

// Creates the folder and the missing ones above it, readable by the user alone; a recovery
// folder that exists with wider rights is narrowed. False with an Italian reason otherwise.
bool makePrivateFolder(const QString& path, QString* reason);

// Replaces the file at path with the documents. False with an Italian reason (the disk is
// full, the file is too large, the folder cannot be written...), leaving the old file as it was.
bool write(const QString& path, const std::vector<Document>& documents, QString* reason);

// What reading a recovery file gave.
struct Reading {
    enum class Outcome {
        Whole,    // every document was read
        Damaged,  // a recovery file cut short or garbled: the documents before the damage were read
        Unread,   // left alone: not a regular file, too large, unreadable, or of a newer version
    };
    Outcome outcome = Outcome::Whole;
    std::vector<Document> documents;
    QString problem;  // why it is not Whole, in Italian, to follow the file's path
};
Reading read(const QString& path);
// A file left alone, and why.
Reading unread(const QString& problem);

// The Italian reason for a failed file operation.
QString describeError(int error);

}  // namespace recovery_file
