#!/usr/bin/python3
"""An SMTP server on 127.0.0.1 for the alarm tests: STARTTLS required, then AUTH LOGIN or PLAIN
with one user; each mail it takes is written to a file of its own in the out folder. The port
it listens on goes into the ready file once it takes connections.

    smtp_receiver.py PORT CERT KEY USER PASSWORD OUT READY
"""
import pathlib
import signal
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

port, cert, key, user, password, out, ready = sys.argv[1:8]
out = pathlib.Path(out)
out.mkdir(parents=True, exist_ok=True)


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
          and auth_data.password.decode() == password)
    return AuthResult(success=ok, handled=False)


class Keeper:
    count = 0

    async def handle_DATA(self, server, session, envelope):
        Keeper.count += 1
        name = out / f"{Keeper.count:04d}.eml"
        name.with_suffix(".part").write_bytes(envelope.original_content)
        name.with_suffix(".part").rename(name)
        return "250 kept"


context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
controller = Controller(Keeper(), hostname="127.0.0.1", port=int(port), tls_context=context,
                        require_starttls=True, auth_required=True, auth_require_tls=True,
                        authenticator=authenticate, ready_timeout=10)
controller.start()
pathlib.Path(ready).write_text(port)
stop = threading.Event()
signal.signal(signal.SIGTERM, lambda *_: stop.set())
stop.wait()
controller.stop()
