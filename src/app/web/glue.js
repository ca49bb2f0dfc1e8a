// The page side of the web frontend, bundled in front of the compiled module.
//
// Players of browser arcade games keep meeting the same faults; each is handled here:
// - one tap counted twice (touch plus the emulated mouse): only pointer events are read, the
//   primary pointer only, and the emulated touch/mouse behaviour is cancelled;
// - double-tap zoom, pull-to-refresh, scrolling, text selection and the long-press menu
//   stealing taps and swipes: cancelled here and in the page's CSS (touch-action: none);
// - no sound until the first tap: Web Audio starts inside the first touch or key handler;
// - a burst of speed after coming back to the page: the game is told the page is away
//   (hidden, blurred, left) and drops that time;
// - lost progress: the browser is asked to keep the site's storage.
// A page opened with ?record=1 also shows a control that downloads the recorded session; a
// touch on it is the page's own and never reaches the game.
var OrbGlue = (function () {
    'use strict';
    var W = 480, H = 800;
    var SAMPLE_RATE = 48000;

    var canvas = null, ctx2d = null;
    var image = null, imageBase = -1, imageBuffer = null;
    var ready = false;           // the game's entry points can be called
    var active = true, focused = true, left = false, quitting = false;
    var pointerId = null, lastX = 0, lastY = 0;
    var audio = null, audioAnnounced = false, audioAt = 0, samplesPlayed = 0;
    var wakeWanted = false, wakeLock = null;
    var backArmed = false;
    var firstFrameMs = null;
    var recordControl = null;

    // Whether an event belongs to the page's own control rather than to the game.
    function onControl(e) { return recordControl !== null && e.target === recordControl; }

    function clamp(v, lo, hi) { return v < lo ? lo : v > hi ? hi : v; }

    // --- The canvas: the 480x800 view, as large as fits, centred, crisp pixels ---
    // Enlarged, every art pixel stays a sharp square. Only a view shrunk below its own size
    // on the device's real pixels (a small desktop window) is smoothed instead, since
    // dropping whole rows of pixels would cut letters in half.
    function layout() {
        if (!canvas) return;
        var vw = window.innerWidth, vh = window.innerHeight;
        var s = Math.min(vw / W, vh / H);
        canvas.style.width = (W * s) + 'px';
        canvas.style.height = (H * s) + 'px';
        canvas.style.imageRendering = s * (window.devicePixelRatio || 1) >= 1 ? '' : 'auto';
    }

    function findCanvas() {
        if (canvas) return;
        canvas = document.getElementById('screen');
        ctx2d = canvas.getContext('2d', { alpha: false });
        layout();
    }

    function present(ptr) {
        findCanvas();
        // The image wraps the framebuffer in the module's memory; it is made again only when
        // the memory grows (which replaces the buffer) or the framebuffer moves.
        if (!image || imageBase !== ptr || imageBuffer !== HEAPU8.buffer) {
            image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, W * H * 4), W, H);
            imageBase = ptr;
            imageBuffer = HEAPU8.buffer;
        }
        ctx2d.putImageData(image, 0, 0);
        if (firstFrameMs === null) firstFrameMs = performance.now();
    }

    // --- Input: view units, delivered by the game at the start of its next frame ---
    function toView(e) {
        var r = canvas.getBoundingClientRect();
        lastX = clamp((e.clientX - r.left) * W / r.width, 0, W);
        lastY = clamp((e.clientY - r.top) * H / r.height, 0, H);
    }

    function send(kind) { if (ready && active) _orb_pointer(kind, lastX, lastY); }

    function onPointerDown(e) {
        if (onControl(e)) return;
        e.preventDefault();
        interacted(e);
        if (!ready || !e.isPrimary || pointerId !== null) return;
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        pointerId = e.pointerId;
        try { e.target.setPointerCapture(e.pointerId); } catch (err) { /* not capturable */ }
        toView(e);
        send(0);
    }

    function onPointerMove(e) {
        if (!ready) return;
        if (e.pointerId === pointerId || (pointerId === null && e.pointerType === 'mouse' && e.isPrimary)) {
            e.preventDefault();
            toView(e);
            send(1);
        }
    }

    function onPointerUp(e) {
        e.preventDefault();
        if (e.type === 'pointerup') interacted(e);
        if (e.pointerId !== pointerId) return;
        pointerId = null;
        if (e.type !== 'pointercancel' && e.type !== 'lostpointercapture') toView(e);
        send(2);
    }

    function keyCode(e) {
        if (e.ctrlKey || e.metaKey || e.altKey) return -1;  // leave the browser's shortcuts alone
        switch (e.key) {
            case 'Escape': case 'Backspace': case 'GoBack': case 'BrowserBack': return 0;
            case 'Enter': return 1;
            case 'ArrowLeft': return 2;
            default: return -1;
        }
    }

    function onKeyDown(e) {
        var k = keyCode(e);
        if (k < 0) return;
        e.preventDefault();
        interacted(e);
        if (!e.repeat && ready && active) _orb_key(k);
    }

    // The browser's back (Android's back button or gesture) is the game's back key: one
    // extra history entry stands in front of the page and is put back after every back.
    function armBack() {
        if (backArmed || quitting) return;
        try {
            history.pushState({ orbelune: 1 }, '');
            backArmed = true;
        } catch (err) { /* history is not ours to use */ }
    }

    function onPopState() {
        if (quitting) return;
        backArmed = false;
        if (ready && active) _orb_key(0);
        armBack();
    }

    // --- Sound: 16-bit mono at 48 kHz from the mixer, queued back to back ---
    function startAudio() {
        if (quitting) return;
        if (!audio) {
            var Ctx = window.AudioContext || window.webkitAudioContext;
            if (!Ctx) return;
            try { audio = new Ctx({ latencyHint: 'interactive' }); } catch (err) { return; }
            audio.onstatechange = announceAudio;
        }
        if (audio.state !== 'running' && active) {
            var p = audio.resume();
            if (p && p.then) p.then(announceAudio, function () {});
        }
        announceAudio();
    }

    function announceAudio() {
        if (audio && audio.state === 'running' && !audioAnnounced && ready) {
            audioAnnounced = true;
            _orb_audio_ready();
        }
    }

    function play(ptr, count) {
        if (!audio || audio.state !== 'running') return;
        var buffer = audio.createBuffer(1, count, SAMPLE_RATE);
        var out = buffer.getChannelData(0);
        var first = ptr >> 1;
        for (var i = 0; i < count; ++i) out[i] = HEAP16[first + i] / 32768;
        var node = audio.createBufferSource();
        node.buffer = buffer;
        node.connect(audio.destination);
        // Pieces follow each other without gaps; a queue that has run dry or grown long
        // (the display and audio clocks drift apart) starts again just ahead of now.
        var now = audio.currentTime;
        if (audioAt < now + 0.005 || audioAt > now + 0.15) audioAt = now + 0.03;
        node.start(audioAt);
        audioAt += count / SAMPLE_RATE;
        samplesPlayed += count;
    }

    // --- The screen stays awake during a run ---
    function applyWake() {
        var want = wakeWanted && active && document.visibilityState === 'visible';
        if (want && !wakeLock && navigator.wakeLock) {
            wakeLock = 'pending';
            navigator.wakeLock.request('screen').then(function (lock) {
                wakeLock = lock;
                lock.addEventListener('release', function () { if (wakeLock === lock) wakeLock = null; });
                if (!(wakeWanted && active)) applyWake();
            }, function () { wakeLock = null; });
        } else if (!want && wakeLock && wakeLock !== 'pending') {
            var lock = wakeLock;
            wakeLock = null;
            lock.release().catch(function () {});
        }
    }

    // --- Away and back ---
    function updateActive() {
        var now = !quitting && !left && focused && document.visibilityState !== 'hidden';
        if (now === active) return;
        active = now;
        if (!now) pointerId = null;  // the game gets the release from its own side
        if (ready) _orb_set_active(now ? 1 : 0);
        if (audio) {
            if (now && audioAnnounced) audio.resume().catch(function () {});
            if (!now) audio.suspend().catch(function () {});
        }
        applyWake();
    }

    // A touch or key means the page is in front, whatever focus events said. Sound and the
    // back-key history entry are started from it; browsers count only some events as the
    // player's own gesture (a lifted finger, a mouse press, a key), so both are tried again
    // on each until they hold.
    function interacted(e) {
        if (!focused) { focused = true; updateActive(); }
        startAudio();
        if (e.type !== 'pointerdown' || e.pointerType === 'mouse') armBack();
    }

    function install() {
        var opts = { passive: false };
        window.addEventListener('pointerdown', onPointerDown, opts);
        window.addEventListener('pointermove', onPointerMove, opts);
        window.addEventListener('pointerup', onPointerUp, opts);
        window.addEventListener('pointercancel', onPointerUp, opts);
        window.addEventListener('lostpointercapture', onPointerUp, opts);
        window.addEventListener('keydown', onKeyDown);
        // Touch and mouse compatibility events: cancelled so the browser neither scrolls,
        // zooms, selects nor fires its emulated clicks; the game never reads them.
        ['touchstart', 'touchmove', 'touchend', 'touchcancel', 'contextmenu', 'selectstart',
         'dragstart', 'gesturestart', 'dblclick'].forEach(function (type) {
            window.addEventListener(type, function (e) {
                if (onControl(e)) return;  // its click must still fire
                if (type === 'touchend') startAudio();
                e.preventDefault();
            }, opts);
        });
        window.addEventListener('popstate', onPopState);
        window.addEventListener('resize', layout);
        window.addEventListener('orientationchange', layout);
        document.addEventListener('visibilitychange', updateActive);
        window.addEventListener('blur', function () { focused = false; updateActive(); });
        window.addEventListener('focus', function () { focused = true; updateActive(); });
        window.addEventListener('pagehide', function () { left = true; updateActive(); });
        window.addEventListener('pageshow', function () { left = false; updateActive(); });
        document.addEventListener('freeze', function () { left = true; updateActive(); });
        document.addEventListener('resume', function () { left = false; updateActive(); });
        if (navigator.storage && navigator.storage.persist) {
            navigator.storage.persist().catch(function () {});
        }
    }

    // Read-only windows into the game for tests; they never change what it does.
    function hooks() {
        return {
            frame: function () { return _orb_frame(); },
            scene: function () { return UTF8ToString(_orb_scene()); },
            state: function () { return JSON.parse(UTF8ToString(_orb_state())); },
            pixels: function () {
                var p = _orb_pixels();
                return HEAPU8.slice(p, p + W * H * 4);
            },
            delivered: function () {
                return { press: _orb_delivered(0), move: _orb_delivered(1),
                         release: _orb_delivered(2), key: _orb_delivered(3) };
            },
            stopAt: function (frame) { _orb_stop_at(frame === null || frame === undefined ? -1 : frame); },
            active: function () { return active; },
            audio: function () { return audio ? audio.state : 'none'; },
            samplesPlayed: function () { return samplesPlayed; },
            firstFrameMs: function () { return firstFrameMs; },
        };
    }

    // --- The recorded session, downloaded as a text file the headless runner replays ---
    function downloadRecording() {
        var text = UTF8ToString(_orb_recording());
        var link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
        link.download = 'orbelune-session.txt';
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    }

    function showRecordControl() {
        recordControl = document.getElementById('record');
        if (!recordControl) return;
        recordControl.hidden = false;
        recordControl.addEventListener('click', function (e) {
            e.preventDefault();
            downloadRecording();
        });
    }

    install();

    return {
        present: present,
        play: play,
        keepAwake: function (on) { wakeWanted = on; applyWake(); },
        openUrl: function (url) { window.open(url, '_blank', 'noopener'); },
        // Phones only: the call is missing or does nothing elsewhere.
        vibrate: function (ms) { if (navigator.vibrate) navigator.vibrate(ms); },
        recording: showRecordControl,
        started: function () {
            ready = true;
            window.orb = hooks();
            if (!active) _orb_set_active(0);
            announceAudio();
            document.documentElement.classList.add('running');
        },
        quit: function () {
            quitting = true;
            updateActive();
            // A web page cannot close itself unless it was opened as an app window; then it
            // steps back out of the game's history entries.
            try { window.close(); } catch (err) { /* not allowed */ }
            history.go(backArmed ? -2 : -1);
        },
    };
})();
