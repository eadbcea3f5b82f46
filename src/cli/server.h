#pragma once

#include "cli/serverrequest.h"

#include <QHostAddress>
#include <QString>

#include <functional>
#include <memory>

namespace quendra::cli {

struct Context;

struct ServerSettings {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 8470;  // 0: any free port
    qint64 maxBody = 1 << 20;
    RequestLimits limits;
    int maxConnections = 256;
    // How long a request may take to arrive, and a connection may stay idle.
    int timeoutSeconds = 10;
    int threads = 1;        // each with its own connections, parser and ranking buffers
    QString databasePath;   // read again when it changes; empty: never
};

// Serves on the address until SIGTERM or SIGINT, then answers the requests
// in flight and returns. load reads the database (throws CommandFailure);
// when the file at databasePath changes it is called again, and a database
// that cannot be read leaves the last one in service. Prints the address it
// listens on to context.error once it does. Throws CommandFailure when it
// cannot listen.
void Serve(const ServerSettings &settings, const std::function<std::shared_ptr<const ServedDatabase>()> &load,
           Context &context);

}  // namespace quendra::cli
