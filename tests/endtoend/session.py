"""The two ends of a streaming session, and the wire between them.

Everything here expects to run inside scripts/isolate, in the build folder.
"""

import itertools
import select
import socket
import struct
import subprocess
import tempfile
import threading
import time
from dataclasses import dataclass
from pathlib import Path

# Long enough for a busy machine. Only a failing test ever waits this long.
DEADLINE = 60

CLIPS = Path("clips")

_port_blocks = itertools.count(20000, 10)


def wait_until(condition, what):
    deadline = time.monotonic() + DEADLINE
    while not condition():
        if time.monotonic() > deadline:
            raise TimeoutError(f"waited in vain for {what}")
        time.sleep(0.02)


def run(*command):
    result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            timeout=DEADLINE, check=False)
    if result.returncode != 0:
        raise RuntimeError(f"{command} failed: {result.stderr}")
    return result.stdout


@dataclass
class Clip:
    """What scripts/unpack-clip makes of a media file."""

    codec: str
    rate: int
    channels: int
    config: bytes
    samples: list
    times: list

    @classmethod
    def load(cls, file):
        lines = [line.split() for line in Path(f"{file}.index").read_text().splitlines()]
        facts = {line[0]: line[1] for line in lines}
        index = [line[1:] for line in lines if line[0] == "sample"]
        with open(f"{file}.samples", "rb") as data:
            samples = [data.read(int(size)) for size, _ in index]
        return cls(facts["codec"], int(facts.get("rate", 0)), int(facts.get("channels", 0)),
                   bytes.fromhex(facts.get("config", "")), samples, [int(t) for _, t in index])

    def save(self, file):
        lines = [f"codec {self.codec}", f"rate {self.rate}", f"channels {self.channels}",
                 f"config {self.config.hex()}"]
        lines += [f"sample {len(data)} {due}" for data, due in zip(self.samples, self.times)]
        Path(f"{file}.index").write_text("\n".join(lines) + "\n")
        Path(f"{file}.samples").write_bytes(b"".join(self.samples))
        return file


def unread_bytes(port):
    """What waits in the UDP socket that is bound to a port; None while there is no such socket."""
    for line in Path("/proc/net/udp").read_text().splitlines()[1:]:
        _, local, _, _, queues, *_ = line.split()
        if int(local.split(":")[1], 16) == port:
            return int(queues.split(":")[1], 16)
    return None


class Process(subprocess.Popen):
    """A process that does not outlive its `with` block."""

    def __exit__(self, *error):
        self.kill()
        super().__exit__(*error)


class Host(Process):
    """The example host, connected and with its description written, but not yet streaming.

    It sends to this machine, on ports of its own, with default settings but for those given.
    """

    def __init__(self, clips, settings=None):
        self.port = next(_port_blocks)
        self.video_port, self.audio_port, self.sap_port = (self.port + n for n in (2, 4, 6))
        self._folder = tempfile.TemporaryDirectory(dir=".")
        self.folder = Path(self._folder.name)
        self.sdp = self.folder / "session.sdp"

        settings = {
            "[Net] Address": "127.0.0.1",
            "[Net] Port": self.port,
            "[Net] Video port": self.video_port,
            "[Net] Audio port": self.audio_port,
            "[Net] SAP Port": self.sap_port,
            **(settings or {}),
        }
        command = ["wine", "StreamClips.exe", "--prompt", "--sdp", self.sdp]
        command += [clip.save(self.folder / f"clip{n}") for n, clip in enumerate(clips)]
        for name, value in settings.items():
            command += ["--set", f"{name}={value}"]
        super().__init__(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self._expect(b"Ready.")

    def __exit__(self, *error):
        super().__exit__(*error)
        self._folder.cleanup()

    def media_ports(self):
        lines = self.sdp.read_text().splitlines()
        return [int(line.split()[1]) for line in lines if line.startswith("m=")]

    def start(self):
        self.stdin.write(b"\n")

    def wait_until_sent(self):
        self._expect(b"All sent.")

    def stop(self):
        self.communicate(b"\n", timeout=DEADLINE)
        if self.returncode != 0:
            raise RuntimeError(f"the host ended with {self.returncode}")

    def _expect(self, text):
        deadline = time.monotonic() + DEADLINE
        while select.select([self.stdout], [], [], max(0, deadline - time.monotonic()))[0]:
            line = self.stdout.readline()
            if line.startswith(text):
                return
            if not line:
                break
        raise RuntimeError(f"the host did not say {text}")


# One checksum for every decoded frame, none dropped or repeated to fit a frame rate.
_CHECKSUMS = ["-map", "0", "-fps_mode", "passthrough", "-f", "framemd5"]


def _frames_by_kind(listing):
    kinds, frames = {}, {}
    for line in listing.splitlines():
        if line.startswith("#media_type"):
            _, stream, kind = line.replace(":", "").split()
            kinds[stream] = kind
        elif not line.startswith("#"):
            stream, _, _, _, _, checksum = line.split(",")[:6]
            frames.setdefault(kinds[stream], []).append(checksum.strip())
    return frames


def decode_files(files):
    """FFmpeg's checksums for all frames of the files, by "video" and "audio"."""
    frames = {}
    for file in files:
        # A receiver knows nothing of the samples that a file says are to be skipped.
        listing = run("ffmpeg", "-flags2", "+skip_manual", "-i", file, *_CHECKSUMS, "-")
        frames |= _frames_by_kind(listing)
    return frames


def decode_session(host):
    """Lets the host stream to FFmpeg, which knows only the description; as decode_files.

    The host must have RTCP on: it is the BYE that tells FFmpeg to give up its last frames.
    """
    listing = host.folder / "received.md5"
    command = ["ffmpeg", "-nostdin", "-v", "error", "-protocol_whitelist", "file,udp,rtp",
               "-listen_timeout", str(DEADLINE), "-i", host.sdp, *_CHECKSUMS, listing]
    ports = host.media_ports()
    with Process(command) as ffmpeg:
        wait_until(lambda: all(unread_bytes(p + 1) is not None for p in ports), "FFmpeg to listen")
        host.start()
        host.wait_until_sent()
        # FFmpeg reads RTCP first, so a BYE could overtake the last packets.
        wait_until(lambda: not any(unread_bytes(p) for p in ports), "FFmpeg to read everything")
        host.stop()
        ffmpeg.wait(DEADLINE)
    return _frames_by_kind(listing.read_text())


def capture_session(host):
    """Lets the host stream from start to end, and returns the Capture of it."""
    with Capture() as capture:
        host.start()
        host.wait_until_sent()
        host.stop()
    return capture


@dataclass
class RtpPacket:
    sequence_number: int
    timestamp: int
    payload: bytes

    @classmethod
    def parse(cls, datagram):
        return cls(*struct.unpack_from("!HI", datagram, 2), datagram[12:])


class Capture:
    """Records the UDP traffic on loopback for the length of a `with` block."""

    _ETHERTYPE_IP = 0x0800
    # In a frame with an Ethernet header of 14 bytes and an IP header of 20.
    _PROTOCOL_OFFSET = 23
    _PORT_OFFSET = 36
    _DATA_OFFSET = 42

    def __enter__(self):
        self._frames = []
        self._done = False
        self._socket = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)
        self._socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 8 << 20)
        self._socket.bind(("lo", self._ETHERTYPE_IP))
        self._thread = threading.Thread(target=self._record)
        self._thread.start()
        return self

    def __exit__(self, *error):
        self._done = True
        self._thread.join()
        self._socket.close()

    def datagrams(self, port):
        return [frame[self._DATA_OFFSET:] for frame in self._frames if self._port(frame) == port]

    def rtp_packets(self, port):
        return [RtpPacket.parse(datagram) for datagram in self.datagrams(port)]

    def write_pcap(self, path, ports):
        with open(path, "wb") as file:
            file.write(struct.pack("=IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 1 << 18, 1))
            for frame in self._frames:
                if self._port(frame) in ports:
                    file.write(struct.pack("=IIII", 0, 0, len(frame), len(frame)) + frame)

    def _port(self, frame):
        return struct.unpack_from("!H", frame, self._PORT_OFFSET)[0]

    def _record(self):
        # Done only if the socket is found empty after the block has ended.
        while True:
            done = self._done
            if select.select([self._socket], [], [], 0.02)[0]:
                frame = self._socket.recv(1 << 17)
                if frame[self._PROTOCOL_OFFSET] == socket.IPPROTO_UDP:
                    self._frames.append(frame)
            elif done:
                return
