// How often the sound player's own thread has gone to sleep so far, read
// from the system's figures for each thread of this process.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace masu::soundtest {

// The voluntary switches of context of the thread named "masu-sound" (each
// is a sleep the thread woke from), or -1 when there is no such thread.
inline long long SoundThreadSleeps() {
    long long sleeps = -1;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "masu-sound") continue;
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                sleeps = (sleeps < 0 ? 0 : sleeps) + line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return sleeps;
}

}  // namespace masu::soundtest
