#pragma once
// Reads a document's file whole, and only when it is a regular file of a size the editor can
// hold: a FIFO, a device or a socket could block the program for good or never end.

#include <QByteArray>
#include <QString>
#include <optional>

// The most a document's file may hold.
inline constexpr qint64 kMaxDocumentBytes = qint64(64) * 1024 * 1024;

// The file's bytes, or nothing with an Italian reason.
std::optional<QByteArray> readDocumentFile(const QString& path, QString* reason, qint64 maxBytes = kMaxDocumentBytes);
