"""A private PulseAudio sound server for end-to-end tests: one null sink "capture" that plays
into nothing on its own clock, ALSA's default device pointed at the server through ~/.asoundrc,
and a recorder of everything the sink plays (its monitor), read back as float samples."""

import array
import os
import shutil
import subprocess
import sys
import tempfile

from orvela import Failure, check, wait_until

RATE = 44100
CHANNELS = 2


def point_alsa_at(home, address):
    """Makes the server at address ALSA's default PCM and mixer for programs using this home."""
    with open(os.path.join(home.path, ".asoundrc"), "w", encoding="utf-8") as f:
        f.write(f'pcm.!default {{\n    type pulse\n    server "{address}"\n}}\n'
                f'ctl.!default {{\n    type pulse\n    server "{address}"\n}}\n')


class SoundServer:
    """PulseAudio listening on a socket in a private folder, without authentication. The address
    is known before the server starts, so a program can be pointed at a server not yet running.
    As root it runs as a system server (it drops to the user "pulse", hence the open folder)."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="orvela-sound-")
        os.chmod(self.folder, 0o777)
        self.address = "unix:" + os.path.join(self.folder, "native")
        self.server = None
        self.recorder = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for process in (self.recorder, self.server):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self):
        socket = self.address[len("unix:"):]
        command = ["pulseaudio", "--daemonize=no", "--disallow-exit", "--exit-idle-time=-1", "-n",
                   "--use-pid-file=no", "--log-target=stderr",
                   f"--load=module-native-protocol-unix auth-anonymous=1 socket={socket}",
                   f"--load=module-null-sink sink_name=capture rate={RATE} channels={CHANNELS}"]
        if os.geteuid() == 0:
            command.insert(1, "--system")
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(runtime, mode=0o700)
        environment = dict(os.environ, HOME=self.folder, XDG_RUNTIME_DIR=runtime,
                           XDG_CONFIG_HOME=os.path.join(self.folder, "config"))
        self.log_path = os.path.join(self.folder, "pulseaudio.log")
        with open(self.log_path, "wb") as log:
            self.server = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=environment)
        wait_until(lambda: self.server.poll() is not None or "capture" in self.pactl("list", "short", "sinks"),
                   "the sound server did not start", timeout=20)
        if self.server.poll() is not None:
            with open(self.log_path, errors="replace") as f:
                raise Failure(f"the sound server exited at start: {f.read()[-800:]}")

    def pactl(self, *args):
        result = subprocess.run(["pactl", "-s", self.address, *args], capture_output=True, text=True, timeout=10)
        return result.stdout if result.returncode == 0 else ""

    def connections(self, binary):
        """Ids of the program's connections to the server (one per open ALSA device). ALSA's
        pulse plugin replaces its stream after an underrun, but keeps its connection."""
        clients = (line.split("\t") for line in self.pactl("list", "short", "clients").splitlines())
        return [fields[0] for fields in clients if len(fields) == 3 and fields[2] == binary]

    def start_recording(self):
        """Records the sink's monitor into a file from now on, as 32-bit float stereo at 44100."""
        self.recording_path = os.path.join(self.folder, "capture.raw")
        with open(self.recording_path, "wb") as out:
            self.recorder = subprocess.Popen(
                ["parec", "-s", self.address, "-d", "capture.monitor", "--format=float32le", f"--rate={RATE}",
                 f"--channels={CHANNELS}", "--raw", "--latency-msec=20"], stdout=out, stderr=subprocess.DEVNULL)
        wait_until(lambda: self.recorder.poll() is not None or os.path.getsize(self.recording_path) > 0,
                   "the recorder did not start", timeout=20)
        check(self.recorder.poll() is None, "the recorder exited at start")

    def recording(self):
        """The samples recorded so far: a list of channels, each an array of floats."""
        samples = array.array("f")
        with open(self.recording_path, "rb") as f:
            data = f.read()
        frame = CHANNELS * samples.itemsize
        samples.frombytes(data[:len(data) - len(data) % frame])
        if sys.byteorder != "little":
            samples.byteswap()
        return [samples[channel::CHANNELS] for channel in range(CHANNELS)]
