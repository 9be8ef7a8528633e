"""An FTP server on loopback for the updater's tests.

ftp_server.py ROOT USER PASSWORD [--drop NAME] [--hostile] [--lifetime SECONDS]

Serves ROOT read-only to USER on a free port of 127.0.0.1 and prints "port N" once
it listens. --drop NAME: a download of NAME sends part of the file and then drops
the connection. --hostile: the root's listing also names "../outside.txt" (the
file ROOT/../outside.txt must exist). The server ends after --lifetime seconds.
"""
import argparse
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

arguments = argparse.ArgumentParser()
arguments.add_argument("root")
arguments.add_argument("user")
arguments.add_argument("password")
arguments.add_argument("--drop")
arguments.add_argument("--hostile", action="store_true")
arguments.add_argument("--lifetime", type=float, default=120)
options = arguments.parse_args()


class DroppingFile:
    """Gives the first block of the file, then drops the client's connection."""

    def __init__(self, file, handler):
        self.file = file
        self.handler = handler
        self.name = file.name
        self.closed = False
        self.given = False

    def read(self, size):
        if self.given:
            self.handler.close()
            return b""
        self.given = True
        return self.file.read(min(size, 1000))

    def close(self):
        self.closed = True
        self.file.close()


class TestFS(AbstractedFS):
    def open(self, filename, mode):
        file = super().open(filename, mode)
        if options.drop and os.path.basename(filename) == options.drop:
            return DroppingFile(file, self.cmd_channel)
        return file

    def listdir(self, path):
        names = super().listdir(path)
        if options.hostile and os.path.realpath(path) == os.path.realpath(options.root):
            names.append("../outside.txt")
        return names


authorizer = DummyAuthorizer()
authorizer.add_user(options.user, options.password, options.root, perm="elr")
handler = FTPHandler
handler.authorizer = authorizer
handler.abstracted_fs = TestFS
handler.use_gmt_times = True
server = FTPServer(("127.0.0.1", 0), handler)
print("port", server.socket.getsockname()[1], flush=True)
threading.Timer(options.lifetime, server.close_all).start()
server.serve_forever(handle_exit=True)
sys.exit(0)
