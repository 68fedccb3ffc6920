#!/usr/bin/python3
"""A recording SMTP server for the tests.

Usage: smtp_recorder.py PORT FOLDER
Listens on 127.0.0.1:PORT, prints "ready" once it accepts connections, and
runs until its standard input closes. Every command line it reads is appended
to FOLDER/commands.log; every accepted message is written to FOLDER/NNN.eml as
received (dot-stuffing removed). Recipients whose address begins with
"refused" are refused with 550.

FOLDER/rules, read at every command, holds one rule a line:
  data-451-once  the next message is answered 451 (the rule is then dropped)
  hold-quit      QUIT is never answered (until the client hangs up)
"""
import asyncio
import logging
import os
import sys

from aiosmtpd.controller import Controller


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


def main():
    port = int(sys.argv[1])
    folder = sys.argv[2]
    mail_log = logging.getLogger("mail.log")
    mail_log.setLevel(logging.INFO)
    mail_log.addHandler(CommandLog(os.path.join(folder, "commands.log")))
    mail_log.propagate = False
    controller = Controller(Recorder(folder), hostname="127.0.0.1", port=port)
    controller.start()
    print("ready", flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
