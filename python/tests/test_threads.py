"""Any number of threads may call the record layer (_call.call, on DIAGONALIZE's record export): each call
releases its task, and messages stay with their thread."""
import threading
import time

import pytest

import tarnex

from conftest import record_diagonalize

THREADS = 40  # more than the library's 30 task slots
CALLS = 20


def run_threads(work):
    """Runs work(index) on THREADS threads started together; returns the exceptions they raised."""
    start = threading.Barrier(THREADS)
    failures = []

    def body(index):
        start.wait()
        try:
            work(index)
        except Exception as e:  # noqa: BLE001 - reported by the test
            failures.append(e)

    threads = [threading.Thread(target=body, args=(i,)) for i in range(THREADS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return failures


def test_more_threads_than_task_slots_all_get_their_own_results(library, monkeypatch):
    # A slow return keeps each thread's task registered for a while, as a busy interpreter would.
    export = library.DIAGONALIZE

    def slow_export(*arguments):
        address = export(*arguments)
        time.sleep(0.002)
        return address

    monkeypatch.setattr(library, "DIAGONALIZE", slow_export)

    def work(index):
        for call in range(CALLS):
            diagonal = [float(index + call + 1), float(index)]
            assert record_diagonalize([[diagonal[0], 0], [0, diagonal[1]]]) == diagonal

    assert run_threads(work) == []
    # Every call released its task: no slot and no result block is left.
    assert library.tarnex_pool_block_count(0) == 0
    assert library.tarnex_pool_block_count(1) == 0
    assert library.EXITTARNEX() == 0


def test_nothing_stays_held_between_calls(library):
    record_diagonalize([[1, 2], [2, 1]])
    assert library.tarnex_pool_block_count(0) == 0
    assert library.EXITTARNEX() == 0


@pytest.mark.filterwarnings("error::tarnex.TarnexWarning")
def test_each_thread_sees_only_its_own_messages():
    def work(index):
        for _ in range(CALLS):
            if index % 2:
                with pytest.raises(tarnex.TarnexError) as caught:
                    record_diagonalize([[1, 2, 3], [4, 5, 6]])
                assert caught.value.messages == ("Symmetric matrix must be square",)
            else:
                # Another thread's message here would come back as a warning, made an error above.
                assert record_diagonalize([[2, 0], [0, 1]]) == [2, 1]

    assert run_threads(work) == []
