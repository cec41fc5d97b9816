"""A local FTP server for the download tests.

Usage: ftp_server.py <folder> <user> <password> <log file>
Serves the folder on 127.0.0.1 at a free port, prints the port on one line, writes every
connection and command it receives to the log file (passwords masked) and stops when its
standard input closes, so it never outlives the test that started it.
"""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, log_path = sys.argv[1:5]
log = open(log_path, "a", buffering=1)


class logging_handler(FTPHandler):
    def on_connect(self):
        log.write("CONNECT\n")

    def pre_process_command(self, line, cmd, arg):
        log.write("PASS ****\n" if cmd == "PASS" else line + "\n")
        super().pre_process_command(line, cmd, arg)


def stop_when_parent_goes():
    sys.stdin.read()
    os._exit(0)


logging.basicConfig(level=logging.ERROR)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
logging_handler.authorizer = authorizer
logging_handler.auth_failed_timeout = 0
server = FTPServer(("127.0.0.1", 0), logging_handler)
print(server.socket.getsockname()[1], flush=True)
threading.Thread(target=stop_when_parent_goes, daemon=True).start()
server.serve_forever()
