#!/usr/bin/python3
# Runs apertium-apy with its arguments, listening on the loopback address only
# (by itself it listens on every interface). Port 0 takes a free port. Prints
# "listening on PORT" once the socket is open, so that a caller can wait for
# that line.
import os
import re
import sys

import tornado.netutil
import tornado.tcpserver


def bind_loopback(self, port, address=None, *args, **kwargs):
    sockets = tornado.netutil.bind_sockets(port, "127.0.0.1")
    self.add_sockets(sockets)
    print(f"listening on {sockets[0].getsockname()[1]}", flush=True)


tornado.tcpserver.TCPServer.bind = bind_loopback
# apertium-apy refuses to start without a UTF-8 locale, which a bare
# environment (a CI run, a service) lacks.
if not any(re.search("UTF-?8", os.environ.get(name, ""), re.IGNORECASE) for name in ("LANG", "LC_ALL")):
    os.environ["LC_ALL"] = "C.UTF-8"

from apertium_apy.apy import main  # noqa: E402

sys.exit(main())
