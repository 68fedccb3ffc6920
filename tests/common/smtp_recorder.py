#!/usr/bin/python3
"""A recording SMTP server for the tests.

Usage: smtp_recorder.py PORT FOLDER [options]
Listens on 127.0.0.1:PORT (or --address), prints "ready" once it accepts
connections, and runs until its standard input closes. Every command line it reads is appended
to FOLDER/commands.log; every accepted message is written to FOLDER/NNN.eml as
received (dot-stuffing removed). Recipients whose address begins with
"refused" are refused with 550.

FOLDER/rules, read at every command, holds one rule a line:
  data-451-once  the next message is answered 451 (the rule is then dropped)
  hold-quit      QUIT is never answered (until the client hangs up)

Options:
  --address A            listen on A instead of 127.0.0.1
  --certificate PEM --key PEM
                         offer STARTTLS with this certificate
  --implicit-tls         speak TLS from the first byte (needs the certificate)
  --login USER:PASSWORD  accept AUTH with these credentials
  --mechanisms M,...     offer only these AUTH mechanisms (default PLAIN,LOGIN)
  --auth-in-clear        offer AUTH before TLS as well (a careless server)
"""
import argparse
import asyncio
import logging
import os
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


class Rules:
    def __init__(self, folder):
        self.path = os.path.join(folder, "rules")

    def read(self):
        try:
            with open(self.path) as rules:
                return [line.strip() for line in rules if line.strip()]
        except FileNotFoundError:
            return []

    def take(self, rule):
        """Whether the rule holds; a rule ending in "-once" holds once."""
        rules = self.read()
        if rule not in rules:
            return False
        if rule.endswith("-once"):
            rules.remove(rule)
            with open(self.path, "w") as kept:
                kept.write("".join(line + "\n" for line in rules))
        return True


class Recorder:
    def __init__(self, folder):
        self.folder = folder
        self.rules = Rules(folder)
        self.count = len([name for name in os.listdir(folder) if name.endswith(".eml")])

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refused"):
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.rules.take("data-451-once"):
            return "451 4.3.0 Please try again later"
        self.count += 1
        with open(os.path.join(self.folder, "%03d.eml" % self.count), "wb") as message:
            message.write(envelope.original_content)
        return "250 Message accepted for delivery"

    async def handle_QUIT(self, server, session, envelope):
        if self.rules.take("hold-quit"):
            await asyncio.Event().wait()
        return "221 Bye"


class CommandLog(logging.Handler):
    """aiosmtpd logs each command line it reads as "%r >> %r" (peer, line)."""

    def __init__(self, path):
        super().__init__(logging.INFO)
        self.path = path

    def emit(self, record):
        if record.msg == "%r >> %r" and len(record.args) == 2:
            with open(self.path, "ab") as log:
                log.write(bytes(record.args[1]) + b"\n")


def authenticator_for(login):
    user, _, password = login.partition(":")

    def authenticate(server, session, envelope, mechanism, auth_data):
        accepted = auth_data.login == user.encode() and auth_data.password == password.encode()
        return AuthResult(success=accepted, handled=False)

    return authenticate


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("folder")
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--certificate")
    parser.add_argument("--key")
    parser.add_argument("--implicit-tls", action="store_true")
    parser.add_argument("--login")
    parser.add_argument("--mechanisms", default="PLAIN,LOGIN")
    parser.add_argument("--auth-in-clear", action="store_true")
    options = parser.parse_args()
    folder = options.folder
    mail_log = logging.getLogger("mail.log")
    mail_log.setLevel(logging.INFO)
    mail_log.addHandler(CommandLog(os.path.join(folder, "commands.log")))
    mail_log.propagate = False
    parameters = {"auth_require_tls": not options.auth_in_clear}
    if options.login:
        parameters["authenticator"] = authenticator_for(options.login)
        offered = options.mechanisms.split(",")
        parameters["auth_exclude_mechanism"] = [m for m in ("PLAIN", "LOGIN") if m not in offered]
    if options.certificate:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(options.certificate, options.key)
        if options.implicit_tls:
            parameters["ssl_context"] = context
            # aiosmtpd counts only STARTTLS as TLS for AUTH; here all is TLS.
            parameters["auth_require_tls"] = False
        else:
            parameters["tls_context"] = context
    controller = Controller(Recorder(folder), hostname=options.address, port=options.port, **parameters)
    controller.start()
    print("ready", flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
