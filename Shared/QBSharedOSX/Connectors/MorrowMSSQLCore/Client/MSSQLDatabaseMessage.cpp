/*
 * Turns what the driver and the server report into readable text and keeps it in a list per
 * thread. No lock guards that list, since each thread has its own, but a caller must empty it
 * before a statement or old messages are read as new.
 */
#include "Client/MSSQLDatabaseMessage.h"

bool MSSQLDatabaseMessage::isError() const
{
    return type == 0 || severity >= 16;
}

QString MSSQLDatabaseMessage::description() const
{
    QString location;
    if (!procname.isEmpty())
        location = line == kNoLine ? QStringLiteral(", Procedure %1").arg(procname)
                                   : QStringLiteral(", Procedure %1, Line %2").arg(procname, QString::number(line));
    else if (line != kNoLine)
        location = QStringLiteral(", Line %1").arg(line);
    return QStringLiteral("Msg %1, Level %2, State %3%4\r\n%5")
        .arg(QString::number(msgno), QString::number(severity), QString::number(msgstate), location, msgtext);
}

QString MSSQLDatabaseMessage::cleanText(const char* text)
{
    QString cleaned = QString::fromUtf8(text ? text : "");
    // Taken out before the trim, since it can leave blanks at the ends.
    cleaned.remove(QStringLiteral("Server name not found in configuration files"));
    cleaned = cleaned.trimmed();
    cleaned.replace(QStringLiteral("Adaptive Server"), QStringLiteral("Host"));
    return cleaned;
}

bool MSSQLDatabaseMessage::isDroppedServerMessage(int msgno)
{
    return msgno == 5701 || msgno == 5703;
}

QList<MSSQLDatabaseMessage>& MSSQLDatabaseMessage::threadMessages()
{
    thread_local QList<MSSQLDatabaseMessage> messages;
    return messages;
}
