// A halt, a bench gone offline and a run's end: a notification (the permission asked once, at
// login, which is a click) and a short tone.

export class TAlerts {
    constructor() {
        this.Audio = null;
    }

    // Called from the login's click: both the permission prompt and the audio need one.
    Prepare() {
        if ("Notification" in window && Notification.permission === "default") Notification.requestPermission();
        const Context = window.AudioContext || window.webkitAudioContext;
        if (Context && !this.Audio) this.Audio = new Context();
    }

    Raise(alert) {
        if ("Notification" in window && Notification.permission === "granted")
            new Notification(alert.Kind === "end" ? "Run ended" : alert.Kind === "halt" ? "Bench halted" : "Bench offline",
                             {body: alert.Text, tag: `${alert.Bench}-${alert.Kind}`});
        this.Tone(alert.Kind === "halt" ? 880 : 660);
    }

    Tone(hertz) {
        if (!this.Audio) return;
        const oscillator = this.Audio.createOscillator();
        const gain = this.Audio.createGain();
        oscillator.frequency.value = hertz;
        gain.gain.setValueAtTime(0.2, this.Audio.currentTime);
        gain.gain.exponentialRampToValueAtTime(0.001, this.Audio.currentTime + 0.4);
        oscillator.connect(gain).connect(this.Audio.destination);
        oscillator.start();
        oscillator.stop(this.Audio.currentTime + 0.4);
    }
}
