"""An FTP server on loopback for the updater's tests and benchmark.

ftp_server.py ROOT USER PASSWORD [options]

Serves ROOT read-only to USER on a free port of 127.0.0.1 and prints "port N" once
it listens. Options that make it misbehave, each naming a file or folder by its
base name (SIZE does not tell the size of a file so named, so that only the
listing tells it):
  --drop NAME      a download of NAME sends 1000 bytes, then drops the connection
  --short NAME     a download of NAME sends 1000 bytes and ends as complete
  --endless NAME   a download of NAME sends 30 MB, whatever the listing said
  --trickle NAME   a download of NAME sends 100 bytes every 0.2 s
  --refuse NAME    entering or listing the folder NAME is refused
  --hostile        the root's listing also names "../outside.txt" (the file
                   ROOT/../outside.txt must exist)
  --claim NAME     the listings and SIZE give NAME as 1 TB; a download sends
                   what the file holds
  --long-name NAME the folder of NAME lists first a name of 300 bytes (NAME
                   and "x"s) that stands for NAME, a file or a folder
  --twice NAME     the folder of NAME lists it twice
  --dots           every listing also names "." and ".."
  --dots-as-dirs   with --dots, MLSD gives them as type=dir (not cdir and pdir), as
                   some servers do
  --bulky          every listing also holds 9 MB of lines that are no entries
  --no-mlsd        the server knows no MLSD and MLST (clients use LIST)
  --no-size        MLSD gives no size, and SIZE tells none
  --no-mode        MLSD gives no permission bits (unix.mode)
  --no-unique      MLSD gives no unique fact
  --untyped NAME   MLSD gives NAME no type fact
  --untimed NAME   MLSD gives NAME no modify fact
  --mdtm ANSWER    MDTM is answered with ANSWER (a reply line such as
                   "550 No time."), or with "drop" the connection is dropped
Names are served as the bytes they are on disk, whether UTF-8 or not.
Other options:
  --tls CERTFILE   offers explicit TLS with a self-signed certificate for
                   127.0.0.1, made now and written to CERTFILE (its key beside it,
                   CERTFILE.key); needs python3-openssl
  --commands FILE  writes the name of every command received to FILE, one a line
  --lifetime S     ends after S seconds (120)
"""
import argparse
import datetime
import ipaddress
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

arguments = argparse.ArgumentParser()
arguments.add_argument("root")
arguments.add_argument("user")
arguments.add_argument("password")
for option in ("--drop", "--short", "--endless", "--trickle", "--refuse", "--claim", "--long-name", "--twice",
               "--untyped", "--untimed", "--mdtm", "--tls", "--commands"):
    arguments.add_argument(option)
for switch in ("--hostile", "--dots", "--dots-as-dirs", "--bulky", "--no-mlsd", "--no-size", "--no-mode",
               "--no-unique"):
    arguments.add_argument(switch, action="store_true")
arguments.add_argument("--lifetime", type=float, default=120)
options = arguments.parse_args()

CLAIMED_SIZE = 1 << 40
LONG_NAME = options.long_name + "x" * (300 - len(options.long_name)) if options.long_name else None


class MisbehavingFile:
    """Reads the file as one of the options says."""

    def __init__(self, file, handler, kind):
        self.file = file
        self.handler = handler
        self.kind = kind
        self.name = file.name
        self.closed = False
        self.sent = 0

    def read(self, size):
        if self.kind == "endless":
            time.sleep(0.001)  # so that a client that takes it all is seen doing it
            size = min(size, 30_000_000 - self.sent)
            self.sent += size
            return b"e" * size
        if self.kind == "trickle":
            time.sleep(0.2)
            return self.file.read(min(size, 100))
        if self.sent >= 1000:
            if self.kind == "drop":
                self.handler.close()
            return b""
        data = self.file.read(min(size, 1000 - self.sent))
        self.sent += len(data)
        return data

    def close(self):
        self.closed = True
        self.file.close()


MISBEHAVIOURS = ("drop", "short", "endless", "trickle")


def misbehaviour(path):
    for kind in MISBEHAVIOURS:
        if getattr(options, kind) == os.path.basename(path):
            return kind
    return None


def without_fact(line, fact, name):
    """The MLSD line without the fact when it names NAME."""
    facts, _, rest = line.partition(b" ")
    if name is None or rest.rstrip(b"\r\n") != os.fsencode(name):
        return line
    kept = [f for f in facts.split(b";") if f and not f.lower().startswith(fact + b"=")]
    return b"".join(f + b";" for f in kept) + b" " + rest


def bulk():
    """Lines of a listing that are no entries, 9 MB."""
    return (b"x" * 998 + b"\r\n" for _ in range(9000)) if options.bulky else iter(())


def claimed(path, status):
    """The status of a file as the listings give it."""
    if options.claim != os.path.basename(path):
        return status
    values = list(status[:10])
    values[6] = CLAIMED_SIZE
    return os.stat_result(values)


class TestFS(AbstractedFS):
    def real(self, path):
        """The path that a path served names: the long name stands for its file or folder."""
        if not LONG_NAME:
            return path
        return "/".join(options.long_name if part == LONG_NAME else part for part in path.split("/"))

    def open(self, filename, mode):
        file = super().open(self.real(filename), mode)
        kind = misbehaviour(filename)
        return MisbehavingFile(file, self.cmd_channel, kind) if kind else file

    def stat(self, path):
        return claimed(path, super().stat(self.real(path)))

    def lstat(self, path):
        return claimed(path, super().lstat(self.real(path)))

    def format_list(self, basedir, listing, ignore_err=True):
        yield from super().format_list(basedir, listing, ignore_err)
        yield from bulk()

    def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
        for line in super().format_mlsx(basedir, listing, perms, facts, ignore_err):
            if options.dots_as_dirs:
                line = line.replace(b"type=cdir;", b"type=dir;").replace(b"type=pdir;", b"type=dir;")
            yield without_fact(without_fact(line, b"type", options.untyped), b"modify", options.untimed)
        if ignore_err:  # MLSD, not MLST
            yield from bulk()

    def isfile(self, path):
        return super().isfile(self.real(path))

    def getsize(self, path):
        return CLAIMED_SIZE if options.claim == os.path.basename(path) else super().getsize(self.real(path))

    def refused(self, path):
        if options.refuse and os.path.basename(os.path.normpath(path)) == options.refuse:
            raise PermissionError(13, "listing refused")

    def chdir(self, path):
        self.refused(path)
        super().chdir(self.real(path))

    def isdir(self, path):
        return super().isdir(self.real(path))

    def listdir(self, path):
        self.refused(path)
        names = super().listdir(self.real(path))
        if options.hostile and os.path.realpath(path) == os.path.realpath(options.root):
            names.append("../outside.txt")
        if LONG_NAME and options.long_name in names:
            names.insert(0, LONG_NAME)
        if options.twice in names:
            names.append(options.twice)
        if options.dots:
            names += [".", ".."]
        return names


def make_certificate(path):
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID

    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "qorven test server")])
    now = datetime.datetime.utcnow()
    certificate = (
        x509.CertificateBuilder()
        .subject_name(name)
        .issuer_name(name)
        .public_key(key.public_key())
        .serial_number(x509.random_serial_number())
        .not_valid_before(now - datetime.timedelta(hours=1))
        .not_valid_after(now + datetime.timedelta(days=1))
        .add_extension(x509.SubjectAlternativeName([x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), False)
        .add_extension(x509.BasicConstraints(ca=True, path_length=None), True)
        .sign(key, hashes.SHA256())
    )
    with open(path, "wb") as out:
        out.write(certificate.public_bytes(serialization.Encoding.PEM))
    with open(path + ".key", "wb") as out:
        out.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                    serialization.NoEncryption()))


if options.tls:
    from pyftpdlib.handlers import TLS_DTPHandler
    from pyftpdlib.handlers import TLS_FTPHandler as BaseHandler

    make_certificate(options.tls)
else:
    BaseHandler = FTPHandler


class Handler(BaseHandler):
    def __init__(self, conn, server, ioloop=None):
        super().__init__(conn, server, ioloop)
        hidden = {fact for fact, switch in (("size", options.no_size), ("unix.mode", options.no_mode),
                                            ("unique", options.no_unique)) if switch}
        self._current_facts = [fact for fact in self._current_facts if fact not in hidden]
        self._available_facts = [fact for fact in self._available_facts if fact not in hidden]

    def ftp_SIZE(self, path):
        if options.no_size or misbehaviour(path):
            self.respond("502 SIZE not implemented.")
            return None
        return super().ftp_SIZE(path)

    def ftp_MDTM(self, path):
        if options.mdtm == "drop":
            self.close()
            return None
        if options.mdtm:
            self.respond(options.mdtm)
            return None
        return super().ftp_MDTM(path)

    def pre_process_command(self, line, cmd, arg):
        if options.commands:
            with open(options.commands, "a") as out:
                out.write(cmd + "\n")
        super().pre_process_command(line, cmd, arg)


if options.no_mlsd:
    Handler.proto_cmds = {name: value for name, value in BaseHandler.proto_cmds.items()
                          if name not in ("MLSD", "MLST")}
if options.tls:
    from OpenSSL import SSL

    context = SSL.Context(SSL.TLS_SERVER_METHOD)
    context.use_certificate_chain_file(options.tls)
    context.use_privatekey_file(options.tls + ".key")
    # Clients resume the control connection's session on the data connections.
    context.set_session_id(b"qorven-test")
    Handler.ssl_context = context

    class DataHandler(TLS_DTPHandler):
        # pyftpdlib closes a data connection that has something to read before
        # the command that uses it; libcurl starts the data connection's TLS
        # handshake first.
        def readable(self):
            return self._ssl_accepting or super().readable()

    Handler.dtp_handler = DataHandler

authorizer = DummyAuthorizer()
authorizer.add_user(options.user, options.password, options.root, perm="elr")
Handler.authorizer = authorizer
Handler.abstracted_fs = TestFS
# Names that are not UTF-8 go over the wire as their bytes, not as "?".
Handler.unicode_errors = "surrogateescape"
Handler.use_gmt_times = True
server = FTPServer(("127.0.0.1", 0), Handler)
print("port", server.socket.getsockname()[1], flush=True)
threading.Timer(options.lifetime, server.close_all).start()
server.serve_forever(handle_exit=True)
sys.exit(0)
