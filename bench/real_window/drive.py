#!/usr/bin/python3
"""Times inputs through the running program from its paint log (KIVADO_PAINT_LOG).

usage: drive.py LOG XT

Waits until the program has shown the opened drawing and gone quiet, finds the drawing
area (the largest paint box shown), then: ten wheel turns over its middle, in and out in
turn; six lines drawn with the line command (its button clicked first) and each undone
with the undo button; then, in the selection command (its button clicked first), six
times: an element picked by a click, moved by the right arrow key, deleted by the Delete
key and the delete undone with the undo button. For each input it prints the wall time from the input (as the box
received it; for the undo button, as it was sent) to the last picture of the drawing
area shown, the interface thread's processor time over the same span, the pictures
shown, and the wall time to the overview's last picture (it follows the edit of a large
drawing a moment later). The
buttons are found at their place on a 1600 x 1000 screen with the shipped layout.
"""
import statistics
import subprocess
import sys
import time

LOG, XT = sys.argv[1], sys.argv[2]
LINE_BUTTON = (77, 293)
SELECT_BUTTON = (77, 175)
UNDO_BUTTON = (232, 50)


def lines():
    try:
        with open(LOG) as f:
            return [l.split() for l in f.read().splitlines()]
    except FileNotFoundError:
        return []


def settle(quiet):
    """Until the log has not grown for QUIET seconds (the program is idle)."""
    count, since = -1, time.time()
    while True:
        n = len(lines())
        if n != count:
            count, since = n, time.time()
        elif n > 0 and time.time() - since > quiet:
            return
        time.sleep(0.05)


def send(*args):
    subprocess.run([XT] + [str(a) for a in args], check=True)


OVERVIEW = 'pntOver'


def measure(action, box=None):
    """(wall ms, processor ms, pictures, overview wall ms) from the input to the last
    picture shown (of BOX when given), and to the overview's last picture (None when it
    showed none)."""
    before = lines()
    sent = time.clock_gettime(time.CLOCK_MONOTONIC) * 1e3
    action()
    settle(1.0)
    new = lines()[len(before):]
    shown = [l for l in new if l[1] == 'shown' and (box is None or l[2] == box)]
    overview = [l for l in new if l[1] == 'shown' and l[2] == OVERVIEW]
    inputs = [l for l in new if l[1] == 'input']
    if not shown:
        return None
    start_wall = float(inputs[0][0]) if inputs else sent
    start_cpu = float(inputs[0][-1]) if inputs else float(before[-1][-1])
    return (round(float(shown[-1][0]) - start_wall, 1), round(float(shown[-1][-1]) - start_cpu, 1), len(shown),
            round(float(overview[-1][0]) - start_wall, 1) if overview else None)


def report(name, rows):
    rows = [r for r in rows if r]
    followed = [r[3] for r in rows if r[3] is not None]
    print('%-7s wall %6.1f ms  processor %6.1f ms  (medians of %d; pictures %s)  overview shown at %s ms' %
          (name, statistics.median(r[0] for r in rows), statistics.median(r[1] for r in rows), len(rows),
           sorted(set(r[2] for r in rows)), '%.1f' % statistics.median(followed) if followed else '-'))
    print('        each (wall, processor, pictures, overview):', rows)


def shown_boxes():
    return {(l[2], *map(int, l[3].split(',')), *map(int, l[4].split('x'))) for l in lines() if l[1] == 'shown'}


# The overview may show before the drawing area has painted the opened drawing (the
# open of a large file takes seconds): wait for a box the size of a drawing area.
settle(3.0)
waited = time.time()
while max((b[3] * b[4] for b in shown_boxes()), default=0) < 1600 * 1000 // 4:
    if time.time() - waited > 120:
        sys.exit('the drawing area never showed (a dialog in the way?)')
    settle(3.0)
boxes = shown_boxes()
name, ax, ay, aw, ah = max(boxes, key=lambda b: b[3] * b[4])
print('drawing area %s at %d,%d, %d x %d' % (name, ax, ay, aw, ah))
cx, cy = ax + aw // 2, ay + ah // 2
report('zoom', [measure(lambda r=r: send('wheel', 'up' if r % 2 == 0 else 'down', cx, cy), name) for r in range(10)])
commits, undos = [], []
for r in range(6):
    send('click', *LINE_BUTTON)
    settle(1.0)
    measure(lambda: send('click', ax + 100 + 3 * r, ay + 200))
    commits.append(measure(lambda: send('click', ax + 400 + 3 * r, ay + 260), name))
    undos.append(measure(lambda: send('click', *UNDO_BUTTON), name))
report('line', commits)
report('undo', undos)
send('click', *SELECT_BUTTON)
settle(1.0)
moves, deletes, restores = [], [], []
for r in range(6):
    measure(lambda: send('click', ax + 150 + 40 * r, ay + 120 + 25 * r))
    moves.append(measure(lambda: send('key', 'Right'), name))
    deletes.append(measure(lambda: send('key', 'Delete'), name))
    restores.append(measure(lambda: send('click', *UNDO_BUTTON), name))
report('move', moves)
report('delete', deletes)
report('undo', restores)
