"""A local SMTP server with implicit TLS for the mail tests.

Usage: smtp_server.py <folder> <user> <password> <certificate> <key>
Listens on 127.0.0.1 at a free port with TLS from the first byte, prints the port on one line,
takes a login only for the user and password given, writes every message it receives into the
folder (<n>.eml, after a line naming its recipients) and stops when its standard input closes,
so it never outlives the test that started it.
"""
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder, user, password, certificate, key = sys.argv[1:6]


class keeping_handler:
    count = 0

    async def handle_DATA(self, server, session, envelope):
        keeping_handler.count += 1
        path = os.path.join(folder, "%d.eml" % keeping_handler.count)
        with open(path, "wb") as out:
            out.write(b"X-Envelope-To: " + ",".join(envelope.rcpt_tos).encode() + b"\r\n")
            out.write(envelope.original_content or envelope.content)
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
          and auth_data.password.decode() == password)
    return AuthResult(success=ok)


context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(certificate, key)
probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
controller = Controller(keeping_handler(), hostname="127.0.0.1", port=port, ssl_context=context,
                        authenticator=authenticator, auth_required=True, auth_require_tls=False)
controller.start()
print(port, flush=True)
sys.stdin.read()
controller.stop()
