#!/usr/bin/env python3
"""Talks to the server on 127.0.0.1:PORT as programs using Python's
http.client do, all on one connection object, and prints one line for each
answer: two GETs, a HEAD and a form sent in chunks."""
import http.client
import sys


def main():
    port = int(sys.argv[1])
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    headers = {"Accept": "text/vnd.wap.wml"}
    for _ in range(2):
        connection.request("GET", "/", headers=headers)
        response = connection.getresponse()
        body = response.read()
        print("GET", response.status, response.getheader("Connection"), len(body))
    connection.request("HEAD", "/", headers=headers)
    response = connection.getresponse()
    print("HEAD", response.status, response.getheader("Content-Length"), len(response.read()))
    # A body of unknown length goes out with Transfer-Encoding: chunked.
    connection.request("POST", "/", body=(part for part in [b"caltp=", b"py"]), headers=headers)
    response = connection.getresponse()
    print("POST", response.status, len(response.read()))
    connection.close()


if __name__ == "__main__":
    main()
