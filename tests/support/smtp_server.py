"""A local SMTP server for the mail tests.

Usage: smtp_server.py <folder> <user> <password> <certificate> <key> <security> [<quote>]
<security> is "ssl" (TLS from the first byte), "starttls" (STARTTLS offered and required before
the login) or "none" (no TLS offered, a login taken in plain text, so a test sees a client that
would send one). With <quote> a refused login is answered with the login and the password it
was given, as a careless server might: "exact" as given, "capitals" in capitals, "half" its first
half, "base64" base64-encoded. Listens on 127.0.0.1 at a free port, prints the port on one line, takes a login
only for the user and password given and refuses every recipient whose address begins with
"refused". Into the folder it writes "commands.log" (each command's name, one a line), every
message it receives as mail/<n>.eml (after a line naming its recipients) and that message's
attachments as attachments/<n>/<file name>. Stops when its standard input closes, so it never
outlives the test that started it.
"""
import base64
import email
import email.policy
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

folder, user, password, certificate, key, security = sys.argv[1:7]
quote_refused_login = (sys.argv[7:8] or [""])[0]
for sub in ("mail", "attachments"):
    os.makedirs(os.path.join(folder, sub), exist_ok=True)


def log_command(name):
    with open(os.path.join(folder, "commands.log"), "a") as out:
        out.write(name + "\n")


class keeping_handler:
    count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refused"):
            return "550 5.1.1 No such mail box: " + address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        keeping_handler.count += 1
        n = keeping_handler.count
        content = envelope.original_content or envelope.content
        with open(os.path.join(folder, "mail", "%d.eml" % n), "wb") as out:
            out.write(b"X-Envelope-To: " + ",".join(envelope.rcpt_tos).encode() + b"\r\n")
            out.write(content)
        parts = os.path.join(folder, "attachments", str(n))
        os.makedirs(parts)
        message = email.message_from_bytes(content, policy=email.policy.default)
        for part in message.iter_attachments():
            with open(os.path.join(parts, os.path.basename(part.get_filename())), "wb") as out:
                out.write(part.get_payload(decode=True))
        return "250 OK"


class logging_smtp(SMTP):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        for name, method in list(self._smtp_methods.items()):
            self._smtp_methods[name] = self._logged(name, method)

    @staticmethod
    def _logged(name, method):
        async def run(arg):
            log_command(name)
            return await method(arg)
        return run


class logging_controller(Controller):
    def factory(self):
        return logging_smtp(self.handler, **self.SMTP_kwargs)


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
          and auth_data.password.decode() == password)
    if not ok and quote_refused_login and isinstance(auth_data, LoginPassword):
        given = auth_data.password.decode()
        quoted = {"exact": given, "capitals": given.upper(), "half": given[:len(given) // 2 + 1],
                  "base64": base64.b64encode(auth_data.password).decode()}[quote_refused_login]
        return AuthResult(success=False, handled=False,
                          message="535 5.7.8 Login %s with password %s refused"
                          % (auth_data.login.decode(), quoted))
    # Not "handled": the server itself answers 535 to a refused login.
    return AuthResult(success=ok, handled=False)


context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(certificate, key)
tls = {
    "ssl": dict(ssl_context=context, auth_require_tls=False),
    "starttls": dict(tls_context=context, require_starttls=True, auth_require_tls=True),
    "none": dict(auth_require_tls=False),
}[security]
probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
controller = logging_controller(keeping_handler(), hostname="127.0.0.1", port=port,
                                authenticator=authenticator, auth_required=True, **tls)
controller.start()
print(port, flush=True)
sys.stdin.read()
controller.stop()
