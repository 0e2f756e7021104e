# SPDX-License-Identifier: MIT
"""A local SMTP peer for the sending tests, on 127.0.0.1 at a free port.

Prints the port on the first line of standard output, then serves until a signal ends it. Each
message received is appended to the --record file as one JSON line, with the login mechanisms tried.
Modes: "tls" (TLS from the first byte), "starttls" (plain greeting, STARTTLS required), "plain" (plain
greeting, no TLS at all) and "silent" (accepts connections and never answers).
"""

import argparse
import base64
import email
import email.policy
import json
import signal
import socket
import ssl

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Recorder:
    def __init__(self, path):
        self.path = path
        self.mechanisms = []

    def authenticate(self, password):
        def check(server, session, envelope, mechanism, auth_data):
            self.mechanisms.append(mechanism)
            ok = isinstance(auth_data, LoginPassword) and auth_data.login == b"writer" and \
                auth_data.password == password.encode()
            # A refused login must leave the answer to the server, or it never answers.
            return AuthResult(success=True) if ok else AuthResult(success=False, handled=False)
        return check

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        parts = [{
            "type": part.get("Content-Type", ""),
            "encoding": part.get("Content-Transfer-Encoding", ""),
            "disposition": part.get("Content-Disposition", ""),
            "filename": part.get_filename(),
            "bytes": base64.b64encode(part.get_payload(decode=True) or b"").decode(),
        } for part in message.iter_parts()]
        entry = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "mechanisms": self.mechanisms,
            "content_type": message.get_content_type(),
            "headers": {name: str(message[name]) for name in ("From", "To", "Subject", "Date", "MIME-Version")},
            "raw": envelope.content.decode("utf-8", "replace"),
            "parts": parts,
        }
        with open(self.path, "a", encoding="utf-8") as out:
            out.write(json.dumps(entry) + "\n")
        return "250 OK"


def tls_context(arguments):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(arguments.cert, arguments.key)
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", required=True, choices=["tls", "starttls", "plain", "silent"])
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--record", default="/dev/null")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--exclude", action="append", default=[])
    # With TLS from the first byte, requiring TLS for AUTH leaves AUTH out of the EHLO answer.
    parser.add_argument("--no-auth", action="store_true")
    arguments = parser.parse_args()
    if arguments.mode == "silent":
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(8)
        print(listener.getsockname()[1], flush=True)
        signal.pause()
        return
    recorder = Recorder(arguments.record)
    options = {"authenticator": recorder.authenticate(arguments.password),
               "auth_exclude_mechanism": arguments.exclude, "auth_require_tls": arguments.no_auth}
    if arguments.mode == "tls":
        options["ssl_context"] = tls_context(arguments)
    elif arguments.mode == "starttls":
        options.update(tls_context=tls_context(arguments), require_starttls=True, auth_require_tls=True)
    port = free_port()
    controller = Controller(recorder, hostname="127.0.0.1", port=port, **options)
    controller.start()
    print(port, flush=True)
    signal.pause()


if __name__ == "__main__":
    main()
