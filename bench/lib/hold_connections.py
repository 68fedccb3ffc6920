#!/usr/bin/env python3
"""Opens COUNT connections to 127.0.0.1:PORT that send nothing, prints
"held COUNT" once they are all open and holds them until it is ended by a
signal, which closes them."""
import signal
import socket
import sys


def main():
    port, count = int(sys.argv[1]), int(sys.argv[2])
    held = [socket.create_connection(("127.0.0.1", port), timeout=10) for _ in range(count)]
    print("held", len(held), flush=True)
    while True:
        signal.pause()


if __name__ == "__main__":
    main()
