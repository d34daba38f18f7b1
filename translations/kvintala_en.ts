<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="hu_HU">
<context>
    <name>AboutBox</name>
    <message>
        <source>Névjegy</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Licenc: GNU GPL v3 vagy újabb</source>
        <translation>Licence: GNU GPL v3 or later</translation>
    </message>
    <message>
        <source>Másol</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Bezár</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ChangeLogWindow</name>
    <message>
        <source>Napló</source>
        <translation>Change Log</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Nem megfelelő érték: %1</source>
        <translation>Invalid value: %1</translation>
    </message>
</context>
<context>
    <name>DualSinePage</name>
    <message>
        <source> Összetevők </source>
        <translation> Components </translation>
    </message>
    <message>
        <source>1. frekvencia (Hz):</source>
        <translation>Frequency 1 (Hz):</translation>
    </message>
    <message>
        <source>2. frekvencia (Hz):</source>
        <translation>Frequency 2 (Hz):</translation>
    </message>
    <message>
        <source>Amplitúdók aránya:</source>
        <translation>Amplitude ratio:</translation>
    </message>
    <message>
        <source>Dual szinusz</source>
        <translation>Dual Sine</translation>
    </message>
</context>
<context>
    <name>FrequencyControl</name>
    <message>
        <source>Beállítás</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>Új frekvencia (Hz):</source>
        <translation>New frequency (Hz):</translation>
    </message>
    <message>
        <source>Kezdeti frekvencia (Hz):</source>
        <translation>Lowest frequency (Hz):</translation>
    </message>
    <message>
        <source>Végső frekvencia (Hz):</source>
        <translation>Highest frequency (Hz):</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Használat</source>
        <translation>How to Use</translation>
    </message>
</context>
<context>
    <name>ImpulsePage</name>
    <message>
        <source>Impulzus</source>
        <translation>Impulse</translation>
    </message>
    <message>
        <source> 2 impulzus másodpercenként </source>
        <translation> 2 impulses a second </translation>
    </message>
    <message>
        <source>Pozitív</source>
        <translation>Positive</translation>
    </message>
    <message>
        <source>Negatív</source>
        <translation>Negative</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Hangerő</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Alaphelyzet</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Mentés WAV-fájlként…</source>
        <translation>Save as WAV File…</translation>
    </message>
    <message>
        <source>Kilépés</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Beállítások</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Mindíg Fölül</source>
        <translation>Always on Top</translation>
    </message>
    <message>
        <source>Mintavételi frekvencia</source>
        <translation>Sample Rate</translation>
    </message>
    <message>
        <source>Csatorna</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Mindkét csatorna</source>
        <translation>Both Channels</translation>
    </message>
    <message>
        <source>Bal csatorna</source>
        <translation>Left Channel</translation>
    </message>
    <message>
        <source>Jobb csatorna</source>
        <translation>Right Channel</translation>
    </message>
    <message>
        <source>Hangkimenet…</source>
        <translation>Sound Output…</translation>
    </message>
    <message>
        <source>Súgó</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Használat</source>
        <translation>How to Use</translation>
    </message>
    <message>
        <source>Napló</source>
        <translation>Change Log</translation>
    </message>
    <message>
        <source>Névjegy</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>NoisePage</name>
    <message>
        <source>Zaj</source>
        <translation>Noise</translation>
    </message>
    <message>
        <source> Típus </source>
        <translation> Type </translation>
    </message>
    <message>
        <source>Fehér</source>
        <translation>White</translation>
    </message>
    <message>
        <source>Rózsaszín</source>
        <translation>Pink</translation>
    </message>
    <message>
        <source>Barna</source>
        <translation>Brown</translation>
    </message>
</context>
<context>
    <name>OutputWindow</name>
    <message>
        <source>, némítva</source>
        <translation>, muted</translation>
    </message>
    <message>
        <source>átmintavételezve %1 → %2 Hz</source>
        <translation>resampled %1 → %2 Hz</translation>
    </message>
    <message>
        <source>hangfolyam hangereje</source>
        <translation>stream volume</translation>
    </message>
    <message>
        <source>eszköz hangereje</source>
        <translation>device volume</translation>
    </message>
    <message>
        <source>keskenyebb formátum (%1 → %2 bit)</source>
        <translation>narrower format (%1 → %2 bits)</translation>
    </message>
    <message>
        <source>Az eszköz változatlanul kapja a mintákat.</source>
        <translation>The device gets the samples unchanged.</translation>
    </message>
    <message>
        <source>A mintákat megváltoztatja: %1.</source>
        <translation>The samples are changed by: %1.</translation>
    </message>
    <message>
        <source>Figyelem: a hang frekvenciája (%1 Hz) eléri az eszköz mintavételi frekvenciájának felét (%2 Hz), így nem jut el a hangszóróig.</source>
        <translation>Warning: the tone’s frequency (%1 Hz) reaches half the device’s sample rate (%2 Hz), so it does not reach the loudspeaker.</translation>
    </message>
    <message>
        <source>mindkét csatorna (egycsatornás hangfolyam)</source>
        <translation>both channels (a mono stream)</translation>
    </message>
    <message>
        <source>bal csatorna (a jobb néma)</source>
        <translation>left channel (the right one silent)</translation>
    </message>
    <message>
        <source>jobb csatorna (a bal néma)</source>
        <translation>right channel (the left one silent)</translation>
    </message>
    <message>
        <source>Nem szól.</source>
        <translation>Not playing.</translation>
    </message>
    <message>
        <source>A hang eljut a kimeneti eszközig.</source>
        <translation>The tone reaches the output device.</translation>
    </message>
    <message>
        <source>Nincs hangkiszolgáló.</source>
        <translation>No sound server.</translation>
    </message>
    <message>
        <source>Nincs kimeneti eszköz.</source>
        <translation>No output device.</translation>
    </message>
    <message>
        <source>A kimenet nem fogadta a hangfolyamot.</source>
        <translation>The output refused the stream.</translation>
    </message>
    <message>
        <source>A kimeneti eszköz fel van függesztve.</source>
        <translation>The output device is suspended.</translation>
    </message>
    <message>
        <source>Hangkimenet</source>
        <translation>Sound Output</translation>
    </message>
    <message>
        <source>Hangkiszolgáló:</source>
        <translation>Sound server:</translation>
    </message>
    <message>
        <source>Kimeneti eszköz:</source>
        <translation>Output device:</translation>
    </message>
    <message>
        <source>Eszköz formátuma:</source>
        <translation>Device format:</translation>
    </message>
    <message>
        <source>Hangfolyam formátuma:</source>
        <translation>Stream format:</translation>
    </message>
    <message>
        <source>Csatorna:</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>Hangfolyam hangereje:</source>
        <translation>Stream volume:</translation>
    </message>
    <message>
        <source>Eszköz hangereje:</source>
        <translation>Device volume:</translation>
    </message>
    <message>
        <source>Késleltetés:</source>
        <translation>Latency:</translation>
    </message>
    <message>
        <source>Állapot:</source>
        <translation>State:</translation>
    </message>
    <message>
        <source>Bezár</source>
        <translation>Close</translation>
    </message>
    <message numerus="yes">
        <source>%1, %2 Hz, %n csatorna</source>
        <translation>
            <numerusform>%1, %2 Hz, %n channel</numerusform>
            <numerusform>%1, %2 Hz, %n channels</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>lekeverve %1 → %n csatornára</source>
        <translation>
            <numerusform>mixed down %1 → %n channel</numerusform>
            <numerusform>mixed down %1 → %n channels</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SinePage</name>
    <message>
        <source> Frekvencia </source>
        <translation> Frequency </translation>
    </message>
    <message>
        <source>Szinusz</source>
        <translation>Sine</translation>
    </message>
</context>
<context>
    <name>SquarePage</name>
    <message>
        <source> Paraméterek </source>
        <translation> Parameters </translation>
    </message>
    <message>
        <source>Pozitív félperiódus (minta):</source>
        <translation>Positive half (samples):</translation>
    </message>
    <message>
        <source>Negatív félperiódus (minta):</source>
        <translation>Negative half (samples):</translation>
    </message>
    <message>
        <source>Frekvencia:</source>
        <translation>Frequency:</translation>
    </message>
    <message>
        <source>Együtt</source>
        <translation>Equal</translation>
    </message>
    <message>
        <source>Négyszög</source>
        <translation>Square</translation>
    </message>
</context>
<context>
    <name>SweepPage</name>
    <message>
        <source> Söprés </source>
        <translation> Sweep </translation>
    </message>
    <message>
        <source>Kezdő frekvencia (Hz):</source>
        <translation>Start frequency (Hz):</translation>
    </message>
    <message>
        <source>Végfrekvencia (Hz):</source>
        <translation>End frequency (Hz):</translation>
    </message>
    <message>
        <source>Időtartam (s):</source>
        <translation>Duration (s):</translation>
    </message>
    <message>
        <source>Most:</source>
        <translation>Now:</translation>
    </message>
    <message>
        <source>Logaritmikus</source>
        <translation>Logarithmic</translation>
    </message>
    <message>
        <source>Lineáris</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Tartás</source>
        <translation>Hold</translation>
    </message>
    <message>
        <source>Söprés</source>
        <translation>Sweep</translation>
    </message>
</context>
<context>
    <name>VolumeToolTip</name>
    <message>
        <source>néma</source>
        <translation>silent</translation>
    </message>
    <message>
        <source>Hangerő: %1 % (%2)</source>
        <translation>Volume: %1 % (%2)</translation>
    </message>
</context>
<context>
    <name>WaveFileName</name>
    <message>
        <source>szinusz</source>
        <translation>sine</translation>
    </message>
    <message>
        <source>dual</source>
        <translation>dual</translation>
    </message>
    <message>
        <source>feher_zaj</source>
        <translation>white_noise</translation>
    </message>
    <message>
        <source>rozsaszin_zaj</source>
        <translation>pink_noise</translation>
    </message>
    <message>
        <source>barna_zaj</source>
        <translation>brown_noise</translation>
    </message>
    <message>
        <source>zaj</source>
        <translation>noise</translation>
    </message>
    <message>
        <source>impulzus_negativ</source>
        <translation>impulse_negative</translation>
    </message>
    <message>
        <source>impulzus_pozitiv</source>
        <translation>impulse_positive</translation>
    </message>
    <message>
        <source>negyszog</source>
        <translation>square</translation>
    </message>
    <message>
        <source>sopres</source>
        <translation>sweep</translation>
    </message>
</context>
<context>
    <name>WaveSaver</name>
    <message>
        <source>Nincs elég szabad hely a lemezen.</source>
        <translation>There is not enough free space on the disk.</translation>
    </message>
    <message>
        <source>Betelt a felhasználó lemezkvótája.</source>
        <translation>The user’s disk quota is full.</translation>
    </message>
    <message>
        <source>A fájlrendszer csak olvasható.</source>
        <translation>The file system is read-only.</translation>
    </message>
    <message>
        <source>Nincs jogosultság a fájl írásához.</source>
        <translation>There is no permission to write the file.</translation>
    </message>
    <message>
        <source>A mappa nem létezik.</source>
        <translation>The folder does not exist.</translation>
    </message>
    <message>
        <source>A fájl túl nagy: nagyobb a megengedett fájlméretnél.</source>
        <translation>The file is too large: larger than the file size allowed.</translation>
    </message>
    <message>
        <source>Mentés WAV-fájlként</source>
        <translation>Save as WAV File</translation>
    </message>
    <message>
        <source>WAV-fájlok (*.wav)</source>
        <translation>WAV files (*.wav)</translation>
    </message>
    <message>
        <source>A fájl nem menthető: %1
%2</source>
        <translation>The file cannot be saved: %1
%2</translation>
    </message>
</context>
</TS>
