/*
 * Sends one UDP request naming an instance and searches the answers for its TCP port. instancePort
 * drives the exchange with the other two methods, which only build and parse bytes. Failure of any
 * kind is reported as port 0.
 */
#include "Connection/MSSQLServerBrowser.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

QByteArray MSSQLServerBrowser::instanceRequest(const QString& instance)
{
    // For "SQL1" this makes six bytes: 0x04, the four letters and a closing zero.
    QByteArray request(1, char(0x04));
    request += instance.toLocal8Bit();
    request += '\0';
    return request;
}

quint16 MSSQLServerBrowser::portFromResponse(const QByteArray& response, const QString& instance)
{
    if (response.size() < 3 || quint8(response.at(0)) != 0x05)
        return 0;
    // The length is little-endian: 0x2C 0x01 means 300. A length beyond the data is cut by mid().
    const int length = quint8(response.at(1)) | (quint8(response.at(2)) << 8);
    const QString text = QString::fromLocal8Bit(response.mid(3, length));
    // One record per instance, each "key;value;…" ended by ";;".
    for (const QString& record : text.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const QStringList fields = record.split(u';');
        QString name;
        QString tcp;
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
            if (fields.at(i).compare(QLatin1String("InstanceName"), Qt::CaseInsensitive) == 0)
                name = fields.at(i + 1);
            else if (fields.at(i).compare(QLatin1String("tcp"), Qt::CaseInsensitive) == 0)
                tcp = fields.at(i + 1);
        }
        if (name.compare(instance, Qt::CaseInsensitive) != 0)
            continue;
        // The first record with the name decides; without a numeric port from 1 to 65535 it gives
        // 0.
        bool ok = false;
        const uint port = tcp.toUInt(&ok);
        return ok && port > 0 && port <= 65535 ? quint16(port) : 0;
    }
    return 0;
}

quint16 MSSQLServerBrowser::instancePort(const QString& address, const QString& instance, quint16 browserPort,
                                         int waitMs)
{
    // Takes literal addresses only; a host name gives a null address.
    const QHostAddress host(address);
    if (host.isNull() || instance.isEmpty())
        return 0;
    QUdpSocket socket;
    if (socket.writeDatagram(instanceRequest(instance), host, browserPort) < 0)
        return 0;
    // One deadline spans all datagrams, so unrelated answers cannot prolong the wait.
    QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired()) {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(int(deadline.remainingTime())))
            return 0;
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            if (const quint16 port = portFromResponse(datagram.data(), instance))
                return port;
        }
    }
    return 0;
}
