#!/usr/bin/python3
"""An HTTPS webhook receiver on 127.0.0.1 for the alarm tests: each POST's body is written to a
file of its own in the out folder and answered 200. Its port goes into the ready file once it
takes connections.

    https_receiver.py PORT CERT KEY OUT READY
"""
import http.server
import pathlib
import ssl
import sys

port, cert, key, out, ready = sys.argv[1:6]
out = pathlib.Path(out)
out.mkdir(parents=True, exist_ok=True)


class Keeper(http.server.BaseHTTPRequestHandler):
    count = 0

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        Keeper.count += 1
        name = out / f"{Keeper.count:04d}.json"
        name.with_suffix(".part").write_bytes(body)
        name.with_suffix(".part").rename(name)
        (out / f"{Keeper.count:04d}.path").write_text(self.path)
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", int(port)), Keeper)
context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
pathlib.Path(ready).write_text(port)
server.serve_forever()
