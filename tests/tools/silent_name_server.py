"""A name server on 127.0.0.1 port 53 that reads every query and never
answers, for the duration of one command: run as
silent_name_server.py PROGRAM ARGS..., it exits with the program's status.
Meant for a network namespace of its own, whose resolv.conf names 127.0.0.1.
"""

import socket
import subprocess
import sys
import threading


def drop_queries(udp):
    while True:
        udp.recv(4096)


def main():
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind(("127.0.0.1", 53))
    # Over TCP too (a resolver may retry there): connections are taken and left unanswered.
    tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    tcp.bind(("127.0.0.1", 53))
    tcp.listen(16)
    threading.Thread(target=drop_queries, args=(udp,), daemon=True).start()
    sys.exit(subprocess.run(sys.argv[1:]).returncode)


if __name__ == "__main__":
    main()
