"""Streams clips through the registered module, and lets FFmpeg and tshark judge what arrives."""

import itertools
import re
import unittest
from dataclasses import replace

from session import CLIPS, Capture, Clip, Host, capture_session, decode_files, decode_session, run

RAW_UDP = {"[Net] Transport": 0}
RTCP = {"[Misc] Enable RTCP": 1}
MULTICAST = {"[Net] Address": "234.5.5.5"}
SDP_PROFILES = {"ISMA": 0, "Nokia AVC": 1}

MULTIPLEXES = [CLIPS / "system.mpg", CLIPS / "program.vob", CLIPS / "transport.ts"]
PICTURE_AND_SOUND = [CLIPS / "h264-odd-rate.mp4", CLIPS / "aac.mp4"]


def as_is(clip):
    return clip


def without_config(clip):
    return replace(clip, config=b"")


def as_latm(clip):
    """AAC as audioMuxElements, with a StreamMuxConfig out of band (ISO/IEC 14496-3, 1.7.3)."""
    audio_config = int.from_bytes(clip.config[:2], "big")
    mux_config = (1 << 46 | audio_config << 17 | 0xFF << 6).to_bytes(6, "big")
    elements = [b"\xff" * (len(unit) // 255) + bytes([len(unit) % 255]) + unit
                for unit in clip.samples]
    return replace(clip, codec="latm", config=mux_config, samples=elements)


def with_short_lengths(clip):
    """H.264 behind lengths of two bytes in place of four (ISO/IEC 14496-15, 5.2.4.1)."""
    samples = []
    for sample in clip.samples:
        units = []
        while sample:
            size = int.from_bytes(sample[:4], "big")
            units.append(size.to_bytes(2, "big") + sample[4:4 + size])
            sample = sample[4 + size:]
        samples.append(b"".join(units))
    config = clip.config[:4] + bytes([clip.config[4] & 0xFC | 1]) + clip.config[5:]
    return replace(clip, config=config, samples=samples)


# Clips of tests/clips/CMakeLists.txt, and the form in which each is delivered.
ELEMENTARY_STREAMS = [
    ("mpeg1.nut", as_is),
    ("mpeg2.nut", as_is),
    ("mpeg4.mp4", as_is),
    ("mpeg4-bframes.mkv", as_is),
    ("mpeg4-resync.nut", as_is),
    ("h263.3gp", as_is),
    ("h263-plus.avi", as_is),
    ("h264-lengths.mp4", as_is),
    ("h264-lengths.mp4", with_short_lengths),
    ("h264-reordered.nut", as_is),
    ("h264-reordered.nut", without_config),
    ("mpeg1-layer2.mp2", as_is),
    ("mpeg2-layer3.mp3", as_is),
    ("aac.mp4", as_is),
    ("aac.mp4", as_latm),
    ("amr.amr", as_is),
    ("amr-wb.amr", as_is),
]


def setUpModule():
    run("wine", "regsvr32", "/s", "Qelcaster.ax")


def tearDownModule():
    run("wine", "regsvr32", "/s", "/u", "Qelcaster.ax")


class ReceiverTest(unittest.TestCase):
    def assert_decodes_whole(self, host, files):
        expected = decode_files(files)
        self.assertTrue(expected)
        self.assertEqual(decode_session(host), expected)

    def assert_none_missing(self, packets):
        self.assertEqual([p.sequence_number for p in packets], list(range(len(packets))))

    def assert_stamped_like_samples(self, packets, clip):
        stamps = [stamp for stamp, _ in itertools.groupby(p.timestamp for p in packets)]
        expected = [int(time * (clip.rate or 90000) / 10**7) % 2**32 for time in clip.times]
        if clip.codec == "aac":
            # Access units share a packet, which has the time of the first and counts them all.
            counts = [int.from_bytes(p.payload[:2], "big") // 16 for p in packets]
            expected = [expected[first] for first in itertools.accumulate([0, *counts[:-1]])]
        # MPEG-4 video is smoothed against its own clock, which undoes a container's rounding.
        tolerance = 90 if clip.codec == "mpeg4" else 0
        for stamp, due in zip(stamps, expected, strict=True):
            self.assertAlmostEqual(stamp, due, delta=tolerance)

    def test_ffmpeg_decodes_every_frame_of_each_elementary_stream(self):
        for name, deliver in ELEMENTARY_STREAMS:
            clip = deliver(Clip.load(CLIPS / name))
            with self.subTest(name, form=deliver.__name__), Host([clip], RTCP) as host:
                with Capture() as capture:
                    self.assert_decodes_whole(host, [CLIPS / name])
                packets = capture.rtp_packets(*host.media_ports())
                self.assert_none_missing(packets)
                self.assert_stamped_like_samples(packets, clip)

    def test_ffmpeg_decodes_every_frame_of_a_transport_stream(self):
        file = CLIPS / "transport.ts"
        with Host([Clip.load(file)], RTCP) as host:
            self.assert_decodes_whole(host, [file])

    def test_the_rtp_payloads_of_a_multiplex_are_its_bytes(self):
        for file in MULTIPLEXES:
            with self.subTest(file.name), Host([Clip.load(file)]) as host:
                packets = capture_session(host).rtp_packets(host.port)
                self.assert_none_missing(packets)
                self.assertEqual(b"".join(p.payload for p in packets), file.read_bytes())

    def test_a_multiplex_arrives_byte_for_byte_over_raw_udp(self):
        for file in MULTIPLEXES:
            with self.subTest(file.name), Host([Clip.load(file)], RAW_UDP) as host:
                datagrams = capture_session(host).datagrams(host.port)
                self.assertEqual(b"".join(datagrams), file.read_bytes())

    def test_picture_and_sound_reach_a_multicast_group_in_each_sdp_profile(self):
        for name, profile in SDP_PROFILES.items():
            settings = {**RTCP, **MULTICAST, "[Sdp] Profile": profile}
            with self.subTest(name), Host(map(Clip.load, PICTURE_AND_SOUND), settings) as host:
                self.assertIn("c=IN IP4 234.5.5.5", host.sdp.read_text())
                self.assert_decodes_whole(host, PICTURE_AND_SOUND)

    def test_tshark_finds_nothing_malformed(self):
        with Host(map(Clip.load, PICTURE_AND_SOUND), {**RTCP, **MULTICAST}) as host:
            capture = capture_session(host)
            protocols = {host.sap_port: "sap"}
            for port in host.media_ports():
                protocols |= {port: "rtp", port + 1: "rtcp"}
            pcap = host.folder / "session.pcap"
            capture.write_pcap(pcap, protocols)

            command = ["tshark", "-r", pcap, "-d", "rtp.pt==98,h264", "-T", "fields"]
            for port, protocol in protocols.items():
                command += ["-d", f"udp.port=={port},{protocol}"]
            layers = set(run(*command, "-e", "frame.protocols").replace(":", " ").split())
            self.assertLessEqual({"rtp", "h264", "rtcp", "sap", "sdp"}, layers)
            self.assertIn("200,202,203", run(*command, "-e", "rtcp.pt").split())  # SR, SDES, BYE

            complaints = set(re.split("[,\n]", run(*command, "-e", "_ws.expert.message")))
            self.assertEqual(complaints - {"", "[Not decoded yet]"}, set())  # Slice data.


if __name__ == "__main__":
    unittest.main()
