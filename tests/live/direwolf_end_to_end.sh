#!/usr/bin/env bash
# End to end with a real software TNC: one Dire Wolf modulates our frames (taken as KISS data
# frames on its KISS port) into an audio file, a second one demodulates that audio from its
# standard input and serves the frames on its KISS port, and `orvella-decode live --once`,
# connected before the audio flows, must print every telemetry frame with the values that
# `orvella-decode jsonl` gives for the same frames read from a file. Where mosquitto is installed,
# that station also publishes to a broker, a second station publishes its capture of the same
# pass, and a subscriber on the network must show every frame once, as the first station's.
#
# Usage: direwolf_end_to_end.sh ORVELLA_DECODE MAKE_SAMPLES BAUD FRAMES WORK_FOLDER
# Everything runs in a private network namespace with only loopback, so the fixed KISS ports
# are free and nothing listens beyond this machine. Exit 77 (skipped) where no such namespace
# can be made.
set -euo pipefail

decoder=$1 make_samples=$2 baud=$3 frames=$4 work=$5

if [ "${ORVELLA_IN_NETNS:-}" != 1 ]; then
  command -v direwolf >/dev/null || { echo "direwolf is not installed (tools/install-deps)"; exit 1; }
  if ! unshare -rn true 2>/dev/null; then
    echo "SKIPPED: no private network namespace (unshare -rn) on this machine"
    exit 77
  fi
  ORVELLA_IN_NETNS=1 exec unshare -rn "$0" "$@"
fi
ip link set lo up

rm -rf "$work"
mkdir -p "$work"
cd "$work"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

fail() { echo "FAILED: $*"; for log in tx.log rx.log live.err; do [ -f $log ] && { echo "--- $log"; tail -n 20 $log; }; done; exit 1; }

# Waits up to $2 seconds until a TCP connection to 127.0.0.1:$1 succeeds.
wait_for_port() {
  for _ in $(seq $(( $2 * 10 ))); do
    (exec 3<>/dev/tcp/127.0.0.1/$1) 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

"$make_samples" --frames "$frames" frames.kss >/dev/null
"$decoder" jsonl frames.kss > expected.jsonl

common_config="ARATE 48000
ACHANNELS 1
CHANNEL 0
MYCALL N0CALL
MODEM $baud
AGWPORT 0"

# The transmitter writes its audio through an ALSA file PCM over the null PCM.
cat > asound.conf <<CONF
pcm.null { type null }
pcm.tofile {
  type file
  slave.pcm "null"
  file "$work/audio.raw"
  format "raw"
}
CONF
printf 'ADEVICE null tofile\nKISSPORT 8001\n%s\n' "$common_config" > tx.conf
ALSA_CONFIG_PATH=$work/asound.conf direwolf -c tx.conf -t 0 -q hd > tx.log 2>&1 &
pids+=($!)
wait_for_port 8001 20 || fail "the transmitting direwolf does not listen"
exec 3<>/dev/tcp/127.0.0.1/8001
cat frames.kss >&3
# Transmitted when the audio file has stopped growing.
last=-1 stable=0
for _ in $(seq 1200); do
  size=$(stat -c %s audio.raw 2>/dev/null || echo 0)
  if [ "$size" -gt 0 ] && [ "$size" = "$last" ]; then stable=$((stable + 1)); else stable=0; fi
  [ $stable -ge 15 ] && break
  last=$size
  sleep 0.1
done
exec 3>&-
[ $stable -ge 15 ] || fail "the transmitter did not finish"
kill "${pids[0]}"

# The receiver reads the audio from standard input and ends with it.
printf 'ADEVICE stdin null\nKISSPORT 8002\n%s\n' "$common_config" > rx.conf
mkfifo audio.fifo
direwolf -c rx.conf -t 0 -q hd < audio.fifo > rx.log 2>&1 &
receiver=$!
pids+=($receiver)
exec 4> audio.fifo
wait_for_port 8002 20 || fail "the receiving direwolf does not listen"

# The station network: a broker, and a subscriber that shows what the stations publish.
network=()
if command -v mosquitto >/dev/null || [ -x /usr/sbin/mosquitto ]; then
  { echo "listener 1883 127.0.0.1"; echo "allow_anonymous true"; [ "$(id -u)" = 0 ] && echo "user root"; } > broker.conf
  PATH=$PATH:/usr/sbin mosquitto -c broker.conf > broker.log 2>&1 4>&- &
  pids+=($!)
  wait_for_port 1883 20 || fail "mosquitto does not listen"
  "$decoder" live mqtt://127.0.0.1:1883/orvella > network.jsonl 2> network.err 4>&- &
  network_pid=$!
  pids+=($network_pid)
  for _ in $(seq 100); do grep -q ': connected to' network.err && break; sleep 0.1; done
  network=(--mqtt-url mqtt://127.0.0.1:1883/orvella --station DW1RX)
fi

# Without the audio pipe: the receiver sees the end of its input only when every writer closed it.
"$decoder" live tcp:127.0.0.1:8002 --once --record live.kss "${network[@]}" > live.jsonl 2> live.err 4>&- &
decoder_pid=$!
pids+=($decoder_pid)
for _ in $(seq 100); do grep -q ': connected$' live.err && break; sleep 0.1; done
grep -q ': connected$' live.err || fail "orvella-decode did not connect"

# The audio, then a second of silence to let the demodulator finish the last frame.
cat audio.raw >&4
head -c 96000 /dev/zero >&4
exec 4>&-
wait "$receiver" || true
status=0
timeout 30 tail --pid="$decoder_pid" -f /dev/null || fail "orvella-decode did not end with the source"
wait "$decoder_pid" || status=$?
[ $status = 0 ] || fail "orvella-decode live exited with $status"

# Live frames carry reception times, the file's frames the file's records: compare the rest.
strip() { sed -e 's/"timestamp":"[^"]*",//' "$1"; }
expected_count=$(wc -l < expected.jsonl)
received_count=$(wc -l < live.jsonl)
[ "$expected_count" = "$frames" ] || fail "the capture holds $expected_count frames, not $frames"
if ! diff <(strip expected.jsonl) <(strip live.jsonl) > values.diff; then
  fail "$received_count of $expected_count frames received, or values differ: $(head -c 300 values.diff)"
fi
# The recording reads back as the same frames, with the time stamps that were printed.
"$decoder" jsonl live.kss > recorded.jsonl
diff live.jsonl recorded.jsonl > /dev/null || fail "the recording does not read back as printed"

# A second station publishes the capture it recorded of the same pass: every frame shown once,
# as the Dire Wolf station's, with the values decoded from the file.
if [ ${#network[@]} -gt 0 ]; then
  "$decoder" publish --mqtt-url mqtt://127.0.0.1:1883/orvella --station DL2ND frames.kss \
    2> publish.err || fail "publish failed: $(cat publish.err)"
  for _ in $(seq 50); do grep -q . network.jsonl && [ "$(wc -l < network.jsonl)" -ge "$frames" ] && break; sleep 0.1; done
  sleep 0.5
  kill -TERM "$network_pid"
  wait "$network_pid" || fail "the network subscriber failed: $(tail -n 5 network.err)"
  grep -q "station DL2ND: 0 frames first, $frames copies" network.err ||
    fail "the second station's copies were not merged: $(tail -n 4 network.err)"
  if ! diff <(strip live.jsonl) <(strip network.jsonl | sed 's/^{"station":"DW1RX",/{/') > network.diff; then
    fail "the network shows other frames than the station: $(head -c 300 network.diff)"
  fi
fi
echo "all $frames telemetry frames received at $baud baud"
