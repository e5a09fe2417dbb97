// The page around the game: it hands the game its canvas, keeps the game's data folder in the
// browser's storage, turns the browser's back into the phone's back key, starts the sound on the first
// touch, and answers for the application's Java side (Module.platform). Loaded before brickvale.js.
'use strict';

(function () {
  const DATA = '/data';
  const chinese = /^zh/i.test(navigator.language || '');
  const say = (line) => console.info('[page side] ' + line);

  // Frames the page's display ran and when the game first showed one, for anyone measuring.
  const counters = { displayFrames: 0, firstFrameMs: null };
  function countFrame() {
    counters.displayFrames++;
    if (counters.firstFrameMs === null && Module.calledRun && Module._brickvale_frames_shown() > 0) {
      counters.firstFrameMs = performance.now();
    }
    requestAnimationFrame(countFrame);
  }
  requestAnimationFrame(countFrame);

  // The data folder: read from IndexedDB before the game starts, written back after every save of
  // the game's store and when the page goes. A browser that refuses storage is told of once; the
  // game then plays with its defaults and keeps nothing.
  let storage = true;
  let syncing = false;
  let again = false;
  function refuseStorage(error) {
    if (storage) {
      storage = false;
      console.warn('Brickvale: this browser keeps no data for the page (' + error +
                   '); the game plays with its defaults and forgets them when the page goes');
    }
  }
  function persistData() {
    if (!storage) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    try {
      Module.FS.syncfs(false, (error) => {
        syncing = false;
        if (error) refuseStorage(error);
        if (again) {
          again = false;
          persistData();
        }
      });
    } catch (error) {
      syncing = false;
      refuseStorage(error);
    }
  }
  function mountData() {
    const FS = Module.FS;
    FS.mkdir(DATA);
    try {
      FS.mount(Module.IDBFS, {}, DATA);
    } catch (error) {
      refuseStorage(error);
      return;
    }
    Module.addRunDependency('data folder');
    try {
      FS.syncfs(true, (error) => {
        if (error) refuseStorage(error);
        Module.removeRunDependency('data folder');
      });
    } catch (error) {
      refuseStorage(error);
      Module.removeRunDependency('data folder');
    }
  }
  addEventListener('pagehide', persistData);

  // Browsers start sound only after a gesture, and Chrome takes no touchstart for one: the sound
  // starts at the end of the first touch (or click, or key).
  function startSound() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state !== 'running') context.resume();
  }
  for (const type of ['touchend', 'pointerup', 'mouseup', 'keydown']) {
    addEventListener(type, startSound, true);
  }

  // The browser's back is the phone's back key: the page keeps an entry of its own in the history and
  // puts it back each time back takes it.
  history.replaceState({ brickvale: 'base' }, '');
  history.pushState({ brickvale: 'game' }, '');
  addEventListener('popstate', () => {
    history.pushState({ brickvale: 'game' }, '');
    if (Module.calledRun) Module._brickvale_back();
  });

  // The Java side's callbacks arrive from a task of the page's own, never from inside a call.
  function callBack(name, value) {
    setTimeout(() => Module.ccall('brickvale_platform_callback', null, ['string', 'number'], [name, value ? 1 : 0]), 0);
  }

  // A rewarded advertisement stands in as a card shown for a few seconds: waiting it out earns the
  // reward, closing it early does not.
  const ADVERT_SECONDS = 3;
  function showAdvert(done) {
    const card = document.getElementById('advert');
    const count = card.querySelector('.count');
    const close = card.querySelector('button');
    card.querySelector('.title').textContent = chinese ? '广告' : 'Advertisement';
    close.textContent = chinese ? '关闭' : 'Close';
    let left = ADVERT_SECONDS;
    const show = () => {
      count.textContent = chinese ? left + ' 秒后获得奖励' : 'Reward in ' + left + ' s';
    };
    const finish = (earned) => {
      clearInterval(timer);
      close.onclick = null;
      card.hidden = true;
      say('rewarded advertisement ' + (earned ? 'watched: reward earned' : 'closed early: no reward'));
      done(earned);
    };
    const timer = setInterval(() => {
      left--;
      if (left <= 0) finish(true); else show();
    }, 1000);
    close.onclick = (event) => {
      event.stopPropagation();
      finish(false);
    };
    show();
    card.hidden = false;
  }

  // What the application's Java side answers on a phone, as the desktop Java side answers: About opens
  // the page shipped beside the game, and there is no store to show more games or take a rating.
  const platform = {
    isShowSplashScene: () => true,
    getGameAgeStr: () => '8+',
    getRegistrationNum: () => '',
    getGameTitleStr: () => 'Brickvale',
    // A screen with a notch gives the page a top safe-area inset.
    isBangsScreen: () => document.getElementById('inset-probe').getBoundingClientRect().height > 0,
    isShowBanner: () => false,
    // A tab cannot close itself.
    showExitView: () => {},
    isShowAboutBtn: () => true,
    showAbout: () => {
      say('about page');
      window.open('about.html', '_blank', 'noopener');
    },
    isShowMoreGameBtn: () => false,
    showMoreGame: () => say('no more games page'),
    isShowRateGameBtn: () => false,
    rateGame: () => say('no rating page'),
    loadInterstitialAd: () => say('interstitial advertisement loading'),
    showInterstitialAd: () => say('interstitial advertisement shown'),
    loadRewardAd: () => say('rewarded advertisement loading'),
    showRewardAd: () => showAdvert((earned) => callBack('rewardAdHandle', earned)),
    setBannerAdVisible: () => {},
  };

  const seed = new URLSearchParams(location.search).get('seed');
  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: seed === null ? [] : ['--seed', seed],
    platform,
    persistData,
    counters,
    preRun: [mountData],
    postRun: [() => {
      // As an advertising network reports once the application runs.
      callBack('interstitialAdReady', true);
      callBack('rewardAdReady', true);
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
})();
