<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="bs">
<context>
    <name>AboutDialog</name>
    <message>
        <source>O programu Kelvaris</source>
        <translation>About Kelvaris</translation>
    </message>
    <message>
        <source>Proračun termodinamičkih i transportnih svojstava fluida, vlažnog vazduha i nosilaca toplote.</source>
        <translation>Thermodynamic and transport properties of fluids, humid air and heat carriers.</translation>
    </message>
    <message>
        <source>Verzija {0}</source>
        <translation>Version {0}</translation>
    </message>
    <message>
        <source>{0} · © {1}</source>
        <translation>{0} · © {1}</translation>
    </message>
    <message>
        <source>Proračun: CoolProp {0} · voda IAPWS-95 · vlažan vazduh ASHRAE RP-1485</source>
        <translation>Engine: CoolProp {0} · water IAPWS-95 · humid air ASHRAE RP-1485</translation>
    </message>
</context>
<context>
    <name>ComparePanel</name>
    <message>
        <source>Fluidi</source>
        <translation>Fluids</translation>
    </message>
    <message>
        <source>Pretraga (naziv ili oznaka)…</source>
        <translation>Search (name or designation)…</translation>
    </message>
    <message>
        <source>Poređenje</source>
        <translation>Comparison</translation>
    </message>
    <message>
        <source>Režim:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Svojstvo:</source>
        <translation>Property:</translation>
    </message>
    <message>
        <source>Temperatura od:</source>
        <translation>Temperature from:</translation>
    </message>
    <message>
        <source>do:</source>
        <translation>to:</translation>
    </message>
    <message>
        <source>Pritisak:</source>
        <translation>Pressure:</translation>
    </message>
    <message>
        <source>Uporedi</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>Logaritamska y osa</source>
        <translation>Logarithmic y axis</translation>
    </message>
    <message>
        <source>Kopiraj tabelu</source>
        <translation>Copy table</translation>
    </message>
    <message>
        <source>Izvoz u Excel…</source>
        <translation>Export to Excel…</translation>
    </message>
    <message>
        <source>Označi fluide i klikni „Uporedi“.</source>
        <translation>Check the fluids and click “Compare”.</translation>
    </message>
    <message>
        <source>Izabrano ({0}): {1}</source>
        <translation>Selected ({0}): {1}</translation>
    </message>
    <message>
        <source>Označi bar jedan fluid.</source>
        <translation>Check at least one fluid.</translation>
    </message>
    <message>
        <source>Najviše {0} fluida odjednom.</source>
        <translation>At most {0} fluids at a time.</translation>
    </message>
    <message>
        <source>Bez vrijednosti u zadatom opsegu (izostavljeno): {0}</source>
        <translation>No values in the given range (left out): {0}</translation>
    </message>
    <message>
        <source>Prvo klikni „Uporedi“.</source>
        <translation>Click “Compare” first.</translation>
    </message>
</context>
<context>
    <name>ErrorHandler</name>
    <message>
        <source>Neočekivana greška</source>
        <translation>Unexpected error</translation>
    </message>
    <message>
        <source>Otvori folder sa logom</source>
        <translation>Open log folder</translation>
    </message>
    <message>
        <source>Došlo je do neočekivane greške. Program može nastaviti sa radom, ali rezultat posljednje radnje nije pouzdan.

Detalji su upisani u log fajl:
{0}

Molim pošaljite taj fajl na podrska@kelvaris.me.</source>
        <translation>An unexpected error occurred. The program can go on working, but the result of the last action is not reliable.

The details have been written to the log file:
{0}

Please send that file to podrska@kelvaris.me.</translation>
    </message>
</context>
<context>
    <name>HeatCarrierDialog</name>
    <message>
        <source>Nosilac toplote — protok, snaga i zaštita od smrzavanja</source>
        <translation>Heat carrier — flow, duty and freeze protection</translation>
    </message>
    <message>
        <source>Ulazni podaci</source>
        <translation>Input data</translation>
    </message>
    <message>
        <source>Nosilac toplote:</source>
        <translation>Heat carrier:</translation>
    </message>
    <message>
        <source>Maseni udio glikola:</source>
        <translation>Glycol mass fraction:</translation>
    </message>
    <message>
        <source>Pritisak u sistemu:</source>
        <translation>System pressure:</translation>
    </message>
    <message>
        <source>Temperatura polaza:</source>
        <translation>Supply temperature:</translation>
    </message>
    <message>
        <source>Temperatura povrata:</source>
        <translation>Return temperature:</translation>
    </message>
    <message>
        <source>Zadat efekat Q:</source>
        <translation>Given duty Q:</translation>
    </message>
    <message>
        <source>Zadat zapreminski protok V̇:</source>
        <translation>Given volume flow V̇:</translation>
    </message>
    <message>
        <source>Unutrašnji prečnik cijevi:</source>
        <translation>Pipe inner diameter:</translation>
    </message>
    <message>
        <source>0 mm: bez cijevi, brzina strujanja i Reynoldsov broj se ne računaju.</source>
        <translation>0 mm: no pipe; flow velocity and Reynolds number are not computed.</translation>
    </message>
    <message>
        <source>Izračunaj</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>Kopiraj rezultat</source>
        <translation>Copy result</translation>
    </message>
    <message>
        <source>Zaštita od smrzavanja (glikol)</source>
        <translation>Freeze protection (glycol)</translation>
    </message>
    <message>
        <source>Najniža temperatura:</source>
        <translation>Lowest temperature:</translation>
    </message>
    <message>
        <source>Sigurnosna rezerva:</source>
        <translation>Safety margin:</translation>
    </message>
    <message>
        <source>Predloži koncentraciju</source>
        <translation>Suggest concentration</translation>
    </message>
    <message>
        <source>Preuzmi u proračun</source>
        <translation>Use in calculation</translation>
    </message>
    <message>
        <source>Zatvori</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Laminarno strujanje (Re &lt; 2300).</source>
        <translation>Laminar flow (Re &lt; 2300).</translation>
    </message>
    <message>
        <source>Veličina</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>Vrijednost</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Jedinica</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Potrebna koncentracija: najmanje {0} % (tačka mržnjenja {1} {2})</source>
        <translation>Required concentration: at least {0} % (freezing point {1} {2})</translation>
    </message>
    <message>
        <source>Koncentracija</source>
        <translation>Concentration</translation>
    </message>
    <message>
        <source>Tačka mržnjenja</source>
        <translation>Freezing point</translation>
    </message>
</context>
<context>
    <name>HelpDialog</name>
    <message>
        <source>Uputstvo za upotrebu</source>
        <translation>User manual</translation>
    </message>
</context>
<context>
    <name>HumidAirPanel</name>
    <message>
        <source>Pritisak vazduha</source>
        <translation>Air pressure</translation>
    </message>
    <message>
        <source>Pritisak:</source>
        <translation>Pressure:</translation>
    </message>
    <message>
        <source>Ukupni pritisak vazduha</source>
        <translation>Total air pressure</translation>
    </message>
    <message>
        <source>Nadmorska visina:</source>
        <translation>Altitude:</translation>
    </message>
    <message>
        <source>Pritisak po standardnoj atmosferi ICAO / ISO 2533</source>
        <translation>Pressure by the ICAO / ISO 2533 standard atmosphere</translation>
    </message>
    <message>
        <source>Tačka stanja</source>
        <translation>State point</translation>
    </message>
    <message>
        <source>Dodaj tačku</source>
        <translation>Add point</translation>
    </message>
    <message>
        <source>Proces</source>
        <translation>Process</translation>
    </message>
    <message>
        <source>Iz tačke:</source>
        <translation>From point:</translation>
    </message>
    <message>
        <source>Druga tačka:</source>
        <translation>Second point:</translation>
    </message>
    <message>
        <source>Zapreminski protok vlažnog vazduha na ulazu</source>
        <translation>Volume flow of humid air at the inlet</translation>
    </message>
    <message>
        <source>Dodaj proces</source>
        <translation>Add process</translation>
    </message>
    <message>
        <source>Obriši posljednju</source>
        <translation>Delete last</translation>
    </message>
    <message>
        <source>Briše posljednju tačku ili proces</source>
        <translation>Deletes the last point or process</translation>
    </message>
    <message>
        <source>Obriši sve</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>Dijagram:</source>
        <translation>Chart:</translation>
    </message>
    <message>
        <source>t od</source>
        <translation>t from</translation>
    </message>
    <message>
        <source>do</source>
        <translation>to</translation>
    </message>
    <message>
        <source>x do</source>
        <translation>x up to</translation>
    </message>
    <message>
        <source>Linije:</source>
        <translation>Lines:</translation>
    </message>
    <message>
        <source>Relativna vlažnost φ</source>
        <translation>Relative humidity φ</translation>
    </message>
    <message>
        <source>Entalpija h</source>
        <translation>Enthalpy h</translation>
    </message>
    <message>
        <source>Izoterme t</source>
        <translation>Isotherms t</translation>
    </message>
    <message>
        <source>Specifična zapremina v (samo psihrometrijski dijagram)</source>
        <translation>Specific volume v (psychrometric chart only)</translation>
    </message>
    <message>
        <source>t_vt</source>
        <translation>t_wb</translation>
    </message>
    <message>
        <source>Vlažni termometar t_vt (samo psihrometrijski dijagram)</source>
        <translation>Wet bulb t_wb (psychrometric chart only)</translation>
    </message>
    <message>
        <source>Oznake</source>
        <translation>Labels</translation>
    </message>
    <message>
        <source>Vrijednosti ispisane na linijama</source>
        <translation>Values written on the lines</translation>
    </message>
    <message>
        <source>Nacrtaj</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>Vrati prikaz</source>
        <translation>Reset view</translation>
    </message>
    <message>
        <source>Vraća nacrtani opseg (i desni klik na dijagram)</source>
        <translation>Restores the drawn range (also a right click on the chart)</translation>
    </message>
    <message>
        <source>Snimi sliku…</source>
        <translation>Save image…</translation>
    </message>
    <message>
        <source>Kopiraj tabele</source>
        <translation>Copy tables</translation>
    </message>
    <message>
        <source>Kopira tabelu tačaka i tabelu procesa u međuspremnik</source>
        <translation>Copies the points table and the processes table to the clipboard</translation>
    </message>
    <message>
        <source>Zasićenje (φ = 100 %)</source>
        <translation>Saturation (φ = 100 %)</translation>
    </message>
    <message>
        <source>Vlažan vazduh: p = {0} {1}, tačaka: {2}, procesa: {3}</source>
        <translation>Humid air: p = {0} {1}, points: {2}, processes: {3}</translation>
    </message>
    <message>
        <source>Dodaj tačku ili klikni „Nacrtaj“.</source>
        <translation>Add a point or click “Draw”.</translation>
    </message>
    <message>
        <source>p = {0} {1} (standardna atmosfera ICAO / ISO 2533)</source>
        <translation>p = {0} {1} (ICAO / ISO 2533 standard atmosphere)</translation>
    </message>
    <message>
        <source>Standardni pritisak na nivou mora: 1,01325 bar</source>
        <translation>Standard pressure at sea level: 1,01325 bar</translation>
    </message>
    <message>
        <source>izvan područja</source>
        <translation>out of range</translation>
    </message>
    <message>
        <source>magla</source>
        <translation>fog</translation>
    </message>
    <message>
        <source>Vlažan vazduh</source>
        <translation>Humid air</translation>
    </message>
    <message>
        <source>Obrisati sve tačke i procese?</source>
        <translation>Delete all points and processes?</translation>
    </message>
    <message>
        <source>Protok 1:</source>
        <translation>Flow 1:</translation>
    </message>
    <message>
        <source>Protok:</source>
        <translation>Flow:</translation>
    </message>
    <message>
        <source>Protok 1 (preuzet):</source>
        <translation>Flow 1 (taken over):</translation>
    </message>
    <message>
        <source>Protok (preuzet):</source>
        <translation>Flow (taken over):</translation>
    </message>
    <message>
        <source>Protok 2:</source>
        <translation>Flow 2:</translation>
    </message>
    <message>
        <source>Protok 2 (preuzet):</source>
        <translation>Flow 2 (taken over):</translation>
    </message>
    <message>
        <source>Preuzeto iz procesa koji je dao tačku {0} (V̇ = ṁ_sv · v). Upiši drugu vrijednost ako želiš drugačiji protok.</source>
        <translation>Taken over from the process that produced point {0} (V̇ = ṁ_da · v). Type another value for a different flow.</translation>
    </message>
    <message>
        <source>Prvo dodaj bar jednu tačku.</source>
        <translation>Add at least one point first.</translation>
    </message>
    <message>
        <source>Procesi ({0})</source>
        <translation>Processes ({0})</translation>
    </message>
    <message>
        <source>Tačke ({0})</source>
        <translation>Points ({0})</translation>
    </message>
    <message>
        <source>Nema tačaka za izvoz.</source>
        <translation>There are no points to export.</translation>
    </message>
    <message>
        <source>Pritisak</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>Tačke</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Vlažan vazduh — tačke</source>
        <translation>Humid air — points</translation>
    </message>
    <message>
        <source>Procesi</source>
        <translation>Processes</translation>
    </message>
    <message>
        <source>Vlažan vazduh — procesi</source>
        <translation>Humid air — processes</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>magla, tečna voda {0} {1}</source>
        <translation>fog, liquid water {0} {1}</translation>
    </message>
    <message>
        <source>Tačka</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>Napomena</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Iz</source>
        <translation>From</translation>
    </message>
    <message>
        <source>U</source>
        <translation>To</translation>
    </message>
    <message>
        <source>ṁ s.v.</source>
        <translation>ṁ d.a.</translation>
    </message>
</context>
<context>
    <name>Labels</name>
    <message>
        <source>Temperatura</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Pritisak</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>Gustina</source>
        <translation>Density</translation>
    </message>
    <message>
        <source>Specifična zapremina</source>
        <translation>Specific volume</translation>
    </message>
    <message>
        <source>Specifična entalpija</source>
        <translation>Specific enthalpy</translation>
    </message>
    <message>
        <source>Specifična entropija</source>
        <translation>Specific entropy</translation>
    </message>
    <message>
        <source>Specifična unutrašnja energija</source>
        <translation>Specific internal energy</translation>
    </message>
    <message>
        <source>Specifični toplotni kapacitet (p = const)</source>
        <translation>Specific heat capacity (p = const)</translation>
    </message>
    <message>
        <source>Specifični toplotni kapacitet (v = const)</source>
        <translation>Specific heat capacity (v = const)</translation>
    </message>
    <message>
        <source>Odnos specifičnih toplota cp/cv</source>
        <translation>Heat capacity ratio cp/cv</translation>
    </message>
    <message>
        <source>Brzina zvuka</source>
        <translation>Speed of sound</translation>
    </message>
    <message>
        <source>Dinamička viskoznost</source>
        <translation>Dynamic viscosity</translation>
    </message>
    <message>
        <source>Kinematska viskoznost</source>
        <translation>Kinematic viscosity</translation>
    </message>
    <message>
        <source>Toplotna provodljivost</source>
        <translation>Thermal conductivity</translation>
    </message>
    <message>
        <source>Temperaturna provodljivost</source>
        <translation>Thermal diffusivity</translation>
    </message>
    <message>
        <source>Prandtlov broj</source>
        <translation>Prandtl number</translation>
    </message>
    <message>
        <source>Koeficijent zapreminskog širenja</source>
        <translation>Volumetric expansion coefficient</translation>
    </message>
    <message>
        <source>Faktor kompresibilnosti</source>
        <translation>Compressibility factor</translation>
    </message>
    <message>
        <source>Sadržaj pare</source>
        <translation>Vapour quality</translation>
    </message>
    <message>
        <source>Površinski napon</source>
        <translation>Surface tension</translation>
    </message>
    <message>
        <source>Toplota isparavanja</source>
        <translation>Heat of vaporisation</translation>
    </message>
    <message>
        <source>ključala tečnost</source>
        <translation>boiling liquid</translation>
    </message>
    <message>
        <source>suva para</source>
        <translation>dry vapour</translation>
    </message>
    <message>
        <source>Tečnost</source>
        <translation>Liquid</translation>
    </message>
    <message>
        <source>Pregrijana para / gas</source>
        <translation>Superheated vapour / gas</translation>
    </message>
    <message>
        <source>Vlažna para (dvofazno područje)</source>
        <translation>Wet vapour (two-phase region)</translation>
    </message>
    <message>
        <source>Ključala tečnost (x = 0)</source>
        <translation>Boiling liquid (x = 0)</translation>
    </message>
    <message>
        <source>Suva zasićena para (x = 1)</source>
        <translation>Dry saturated vapour (x = 1)</translation>
    </message>
    <message>
        <source>Natkritično stanje</source>
        <translation>Supercritical state</translation>
    </message>
    <message>
        <source>Natkritični gas</source>
        <translation>Supercritical gas</translation>
    </message>
    <message>
        <source>Natkritična tečnost</source>
        <translation>Supercritical liquid</translation>
    </message>
    <message>
        <source>Kritična tačka</source>
        <translation>Critical point</translation>
    </message>
    <message>
        <source>Nepoznato</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>tečnost</source>
        <translation>liquid</translation>
    </message>
    <message>
        <source>para/gas</source>
        <translation>vapour/gas</translation>
    </message>
    <message>
        <source>vlažna para</source>
        <translation>wet vapour</translation>
    </message>
    <message>
        <source>x = 0</source>
        <translation>x = 0</translation>
    </message>
    <message>
        <source>x = 1</source>
        <translation>x = 1</translation>
    </message>
    <message>
        <source>natkritično</source>
        <translation>supercritical</translation>
    </message>
    <message>
        <source>natkrit. gas</source>
        <translation>supercrit. gas</translation>
    </message>
    <message>
        <source>natkrit. tečnost</source>
        <translation>supercrit. liquid</translation>
    </message>
    <message>
        <source>kritična tačka</source>
        <translation>critical point</translation>
    </message>
    <message>
        <source>Svi fluidi</source>
        <translation>All fluids</translation>
    </message>
    <message>
        <source>Voda i vodena para</source>
        <translation>Water and steam</translation>
    </message>
    <message>
        <source>Rashladni fluidi</source>
        <translation>Refrigerants</translation>
    </message>
    <message>
        <source>Ugljovodonici</source>
        <translation>Hydrocarbons</translation>
    </message>
    <message>
        <source>Tehnički gasovi</source>
        <translation>Technical gases</translation>
    </message>
    <message>
        <source>Ostali čisti fluidi</source>
        <translation>Other pure fluids</translation>
    </message>
    <message>
        <source>Nestišljive tečnosti (ulja, nosioci toplote)</source>
        <translation>Incompressible liquids (oils, heat transfer fluids)</translation>
    </message>
    <message>
        <source>Vodeni rastvori (glikoli, rasoline)</source>
        <translation>Aqueous solutions (glycols, brines)</translation>
    </message>
    <message>
        <source>Pritisak p i temperatura T</source>
        <translation>Pressure p and temperature T</translation>
    </message>
    <message>
        <source>Pritisak p i entalpija h</source>
        <translation>Pressure p and enthalpy h</translation>
    </message>
    <message>
        <source>Pritisak p i entropija s</source>
        <translation>Pressure p and entropy s</translation>
    </message>
    <message>
        <source>Pritisak p i sadržaj pare x</source>
        <translation>Pressure p and vapour quality x</translation>
    </message>
    <message>
        <source>Temperatura T i sadržaj pare x</source>
        <translation>Temperature T and vapour quality x</translation>
    </message>
    <message>
        <source>Temperatura T i gustina ρ</source>
        <translation>Temperature T and density ρ</translation>
    </message>
    <message>
        <source>Pritisak p i gustina ρ</source>
        <translation>Pressure p and density ρ</translation>
    </message>
    <message>
        <source>Entalpija h i entropija s</source>
        <translation>Enthalpy h and entropy s</translation>
    </message>
    <message>
        <source>Temperatura T i entropija s</source>
        <translation>Temperature T and entropy s</translation>
    </message>
    <message>
        <source>Zasićenje — po temperaturi</source>
        <translation>Saturation — by temperature</translation>
    </message>
    <message>
        <source>Zasićenje — po pritisku</source>
        <translation>Saturation — by pressure</translation>
    </message>
    <message>
        <source>Izobara (promjenljiva temperatura)</source>
        <translation>Isobar (varying temperature)</translation>
    </message>
    <message>
        <source>Izoterma (promjenljiv pritisak)</source>
        <translation>Isotherm (varying pressure)</translation>
    </message>
    <message>
        <source>p–h dijagram (log p)</source>
        <translation>p–h diagram (log p)</translation>
    </message>
    <message>
        <source>T–s dijagram</source>
        <translation>T–s diagram</translation>
    </message>
    <message>
        <source>h–s dijagram (Mollier)</source>
        <translation>h–s diagram (Mollier)</translation>
    </message>
    <message>
        <source>p–v dijagram</source>
        <translation>p–v diagram</translation>
    </message>
    <message>
        <source>p–T fazni dijagram</source>
        <translation>p–T phase diagram</translation>
    </message>
    <message>
        <source>Svojstvo u funkciji temperature</source>
        <translation>Property against temperature</translation>
    </message>
    <message>
        <source>Izoterme</source>
        <translation>Isotherms</translation>
    </message>
    <message>
        <source>Izobare</source>
        <translation>Isobars</translation>
    </message>
    <message>
        <source>Izentalpe</source>
        <translation>Isenthalps</translation>
    </message>
    <message>
        <source>Izentrope</source>
        <translation>Isentropes</translation>
    </message>
    <message>
        <source>Linije kons. gustine</source>
        <translation>Lines of const. density</translation>
    </message>
    <message>
        <source>Unesene vrijednosti nisu ispravne (temperatura, pritisak i gustina moraju biti pozitivni).</source>
        <translation>The entered values are not valid (temperature, pressure and density must be positive).</translation>
    </message>
    <message>
        <source>Sadržaj pare x mora biti između 0 i 1.</source>
        <translation>The vapour quality x must be between 0 and 1.</translation>
    </message>
    <message>
        <source>Stanje nije moguće izračunati — zadate vrijednosti su van opsega važenja jednačine stanja ili ne opisuju realno stanje fluida.</source>
        <translation>The state cannot be computed — the given values are outside the validity range of the equation of state or do not describe a real state of the fluid.</translation>
    </message>
    <message>
        <source>Ovaj par ulaznih veličina nije podržan za izabrani fluid.</source>
        <translation>This pair of inputs is not supported for the selected fluid.</translation>
    </message>
    <message>
        <source>Opseg nije ispravan (provjeri početak, kraj i korak).</source>
        <translation>The range is not valid (check the start, end and step).</translation>
    </message>
    <message>
        <source>Tabela bi imala previše redova — povećaj korak.</source>
        <translation>The table would have too many rows — increase the step.</translation>
    </message>
    <message>
        <source>U zadatom opsegu nema stanja zasićenja (provjeri trojnu i kritičnu tačku fluida).</source>
        <translation>There are no saturation states in the given range (check the triple and critical points of the fluid).</translation>
    </message>
    <message>
        <source>Ova vrsta tabele nije dostupna za izabrani fluid.</source>
        <translation>This kind of table is not available for the selected fluid.</translation>
    </message>
    <message>
        <source>Ova vrsta dijagrama nije dostupna za izabrani fluid.</source>
        <translation>This kind of diagram is not available for the selected fluid.</translation>
    </message>
    <message>
        <source>Greška u biblioteci CoolProp.</source>
        <translation>Error in the CoolProp library.</translation>
    </message>
    <message>
        <source>Relativna vlažnost mora biti između 0 i 100 %.</source>
        <translation>The relative humidity must be between 0 and 100 %.</translation>
    </message>
    <message>
        <source>Sadržaj vlage je veći od sadržaja pri zasićenju (stanje je u području magle).</source>
        <translation>The humidity ratio is above the saturation humidity ratio (the state is in the fog region).</translation>
    </message>
    <message>
        <source>Izlazna temperatura je ispod tačke rose — koristi proces „Hlađenje sa odvlaživanjem“.</source>
        <translation>The outlet temperature is below the dew point — use the process “Cooling with dehumidification”.</translation>
    </message>
    <message>
        <source>Mora važiti: temperatura površine hladnjaka &lt; izlazna temperatura &lt; ulazna temperatura.</source>
        <translation>Required: coil surface temperature &lt; outlet temperature &lt; inlet temperature.</translation>
    </message>
    <message>
        <source>Fajl nije ispravan Kelvaris projekat.</source>
        <translation>The file is not a valid Kelvaris project.</translation>
    </message>
    <message>
        <source>Projekat je snimljen novijom verzijom programa — instalirajte noviju verziju Kelvaris-a.</source>
        <translation>The project was saved by a newer version of the program — install a newer version of Kelvaris.</translation>
    </message>
    <message>
        <source>Temperatura je ispod tačke mržnjenja nosioca toplote — povećaj koncentraciju glikola (vidi desni dio).</source>
        <translation>The temperature is below the freezing point of the heat carrier — increase the glycol concentration (see the right-hand part).</translation>
    </message>
    <message>
        <source>Temperature polaza i povrata moraju biti različite.</source>
        <translation>The supply and return temperatures must differ.</translation>
    </message>
    <message>
        <source>Ni najveća koncentracija u modelu (60 %) ne daje traženu zaštitu od smrzavanja.</source>
        <translation>Not even the highest concentration of the model (60 %) gives the required freeze protection.</translation>
    </message>
    <message>
        <source>Nepoznat nosilac toplote.</source>
        <translation>Unknown heat carrier.</translation>
    </message>
    <message>
        <source>Izabrano svojstvo nije dostupno u ovom režimu poređenja.</source>
        <translation>The selected property is not available in this comparison mode.</translation>
    </message>
    <message>
        <source>Izlazna relativna vlažnost mora biti veća od ulazne i najviše 100 %.</source>
        <translation>The outlet relative humidity must be above the inlet one and at most 100 %.</translation>
    </message>
    <message>
        <source>Temperatura je ispod donje granice važenja jednačine stanja — rezultat je ekstrapolacija.</source>
        <translation>The temperature is below the lower validity limit of the equation of state — the result is an extrapolation.</translation>
    </message>
    <message>
        <source>Temperatura je iznad gornje granice važenja jednačine stanja — rezultat je ekstrapolacija.</source>
        <translation>The temperature is above the upper validity limit of the equation of state — the result is an extrapolation.</translation>
    </message>
    <message>
        <source>Pritisak je iznad gornje granice važenja jednačine stanja — rezultat je ekstrapolacija.</source>
        <translation>The pressure is above the upper validity limit of the equation of state — the result is an extrapolation.</translation>
    </message>
    <message>
        <source>Temperatura je ispod tačke mržnjenja rastvora.</source>
        <translation>The temperature is below the freezing point of the solution.</translation>
    </message>
    <message>
        <source>Stanje je u području magle (presićen vazduh) — dio vlage je u obliku kapljica.</source>
        <translation>The state is in the fog region (supersaturated air) — part of the moisture is in the form of droplets.</translation>
    </message>
    <message>
        <source>Voda ključa pri zadatom pritisku i temperaturi — povećaj pritisak u sistemu.</source>
        <translation>The water boils at the given pressure and temperature — increase the system pressure.</translation>
    </message>
    <message>
        <source>Ispod 0 °C zasićenje se računa u odnosu na led.</source>
        <translation>Below 0 °C saturation is computed over ice.</translation>
    </message>
    <message>
        <source>t_vt</source>
        <translation>t_wb</translation>
    </message>
    <message>
        <source>t_r</source>
        <translation>t_dp</translation>
    </message>
    <message>
        <source>Temperatura vlažnog termometra</source>
        <translation>Wet-bulb temperature</translation>
    </message>
    <message>
        <source>Temperatura tačke rose</source>
        <translation>Dew-point temperature</translation>
    </message>
    <message>
        <source>Relativna vlažnost</source>
        <translation>Relative humidity</translation>
    </message>
    <message>
        <source>Sadržaj vlage</source>
        <translation>Humidity ratio</translation>
    </message>
    <message>
        <source>Sadržaj vlage pri zasićenju</source>
        <translation>Saturation humidity ratio</translation>
    </message>
    <message>
        <source>Entalpija h₁₊ₓ</source>
        <translation>Enthalpy h₁₊ₓ</translation>
    </message>
    <message>
        <source>Specifična zapremina v₁₊ₓ</source>
        <translation>Specific volume v₁₊ₓ</translation>
    </message>
    <message>
        <source>Parcijalni pritisak pare</source>
        <translation>Partial pressure of vapour</translation>
    </message>
    <message>
        <source>Temperatura t i relativna vlažnost φ</source>
        <translation>Temperature t and relative humidity φ</translation>
    </message>
    <message>
        <source>Temperatura t i sadržaj vlage x</source>
        <translation>Temperature t and humidity ratio x</translation>
    </message>
    <message>
        <source>Temperatura t i vlažni termometar t_vt</source>
        <translation>Temperature t and wet bulb t_wb</translation>
    </message>
    <message>
        <source>Temperatura t i tačka rose t_r</source>
        <translation>Temperature t and dew point t_dp</translation>
    </message>
    <message>
        <source>Temperatura t i entalpija h</source>
        <translation>Temperature t and enthalpy h</translation>
    </message>
    <message>
        <source>Entalpija h i sadržaj vlage x</source>
        <translation>Enthalpy h and humidity ratio x</translation>
    </message>
    <message>
        <source>Entalpija h i relativna vlažnost φ</source>
        <translation>Enthalpy h and relative humidity φ</translation>
    </message>
    <message>
        <source>Grijanje / hlađenje (x = const)</source>
        <translation>Heating / cooling (x = const)</translation>
    </message>
    <message>
        <source>Hlađenje sa odvlaživanjem</source>
        <translation>Cooling with dehumidification</translation>
    </message>
    <message>
        <source>Miješanje dvije struje</source>
        <translation>Mixing of two streams</translation>
    </message>
    <message>
        <source>Adijabatsko ovlaživanje (voda)</source>
        <translation>Adiabatic humidification (water)</translation>
    </message>
    <message>
        <source>Ovlaživanje parom</source>
        <translation>Steam humidification</translation>
    </message>
    <message>
        <source>Izlazna temperatura t₂:</source>
        <translation>Outlet temperature t₂:</translation>
    </message>
    <message>
        <source>Temp. površine hladnjaka:</source>
        <translation>Coil surface temp.:</translation>
    </message>
    <message>
        <source>Izlazna vlažnost φ₂:</source>
        <translation>Outlet humidity φ₂:</translation>
    </message>
    <message>
        <source>Temperatura vode:</source>
        <translation>Water temperature:</translation>
    </message>
    <message>
        <source>Temperatura pare:</source>
        <translation>Steam temperature:</translation>
    </message>
    <message>
        <source>Mollier h–x dijagram</source>
        <translation>Mollier h–x chart</translation>
    </message>
    <message>
        <source>Psihrometrijski dijagram (ASHRAE)</source>
        <translation>Psychrometric chart (ASHRAE)</translation>
    </message>
    <message>
        <source>Relativna vlažnost φ</source>
        <translation>Relative humidity φ</translation>
    </message>
    <message>
        <source>Izoterme t</source>
        <translation>Isotherms t</translation>
    </message>
    <message>
        <source>Entalpija h</source>
        <translation>Enthalpy h</translation>
    </message>
    <message>
        <source>Specifična zapremina v</source>
        <translation>Specific volume v</translation>
    </message>
    <message>
        <source>Vlažni termometar t_vt</source>
        <translation>Wet bulb t_wb</translation>
    </message>
    <message>
        <source>Voda</source>
        <translation>Water</translation>
    </message>
    <message>
        <source>Monoetilen glikol (MEG) — vodeni rastvor</source>
        <translation>Monoethylene glycol (MEG) — aqueous solution</translation>
    </message>
    <message>
        <source>Monopropilen glikol (MPG) — vodeni rastvor</source>
        <translation>Monopropylene glycol (MPG) — aqueous solution</translation>
    </message>
    <message>
        <source>Srednja temperatura</source>
        <translation>Mean temperature</translation>
    </message>
    <message>
        <source>Temperaturna razlika Δt</source>
        <translation>Temperature difference Δt</translation>
    </message>
    <message>
        <source>Gustina ρ</source>
        <translation>Density ρ</translation>
    </message>
    <message>
        <source>Srednji c_p = Δh/Δt</source>
        <translation>Mean c_p = Δh/Δt</translation>
    </message>
    <message>
        <source>Dinamička viskoznost μ</source>
        <translation>Dynamic viscosity μ</translation>
    </message>
    <message>
        <source>Kinematska viskoznost ν</source>
        <translation>Kinematic viscosity ν</translation>
    </message>
    <message>
        <source>Toplotna provodljivost λ</source>
        <translation>Thermal conductivity λ</translation>
    </message>
    <message>
        <source>Efekat Q</source>
        <translation>Heat duty Q</translation>
    </message>
    <message>
        <source>Maseni protok ṁ</source>
        <translation>Mass flow ṁ</translation>
    </message>
    <message>
        <source>Zapreminski protok V̇ (srednja t)</source>
        <translation>Volume flow V̇ (mean t)</translation>
    </message>
    <message>
        <source>Zapreminski protok V̇ u polazu</source>
        <translation>Volume flow V̇ in the supply</translation>
    </message>
    <message>
        <source>Zapreminski protok V̇ u povratu</source>
        <translation>Volume flow V̇ in the return</translation>
    </message>
    <message>
        <source>Brzina strujanja w</source>
        <translation>Flow velocity w</translation>
    </message>
    <message>
        <source>Reynoldsov broj Re</source>
        <translation>Reynolds number Re</translation>
    </message>
    <message>
        <source>Linija zasićenja — ključala tečnost (x = 0)</source>
        <translation>Saturation line — boiling liquid (x = 0)</translation>
    </message>
    <message>
        <source>Linija zasićenja — suva para (x = 1)</source>
        <translation>Saturation line — dry vapour (x = 1)</translation>
    </message>
    <message>
        <source>Pri zadatom pritisku (izobara)</source>
        <translation>At a given pressure (isobar)</translation>
    </message>
    <message>
        <source>Kelvaris tim</source>
        <translation>Kelvaris team</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Kategorija:</source>
        <translation>Category:</translation>
    </message>
    <message>
        <source>Pretraga po nazivu ili oznaci…</source>
        <translation>Search by name or designation…</translation>
    </message>
    <message>
        <source>Udio u rastvoru:</source>
        <translation>Fraction in solution:</translation>
    </message>
    <message>
        <source>Osnovni podaci</source>
        <translation>Basic data</translation>
    </message>
    <message>
        <source>Formula:</source>
        <translation>Formula:</translation>
    </message>
    <message>
        <source>Molarna masa:</source>
        <translation>Molar mass:</translation>
    </message>
    <message>
        <source>Kritična tačka:</source>
        <translation>Critical point:</translation>
    </message>
    <message>
        <source>Trojna tačka:</source>
        <translation>Triple point:</translation>
    </message>
    <message>
        <source>Tačka mržnjenja:</source>
        <translation>Freezing point:</translation>
    </message>
    <message>
        <source>Klasa sigurnosti:</source>
        <translation>Safety class:</translation>
    </message>
    <message>
        <source>GWP100 / ODP:</source>
        <translation>GWP100 / ODP:</translation>
    </message>
    <message>
        <source>CAS broj:</source>
        <translation>CAS number:</translation>
    </message>
    <message>
        <source>Opseg važenja:</source>
        <translation>Range of validity:</translation>
    </message>
    <message>
        <source>Stanje</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Ulazne veličine</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>Par ulaznih veličina:</source>
        <translation>Input pair:</translation>
    </message>
    <message>
        <source>Pritisak p:</source>
        <translation>Pressure p:</translation>
    </message>
    <message>
        <source>Temperatura T:</source>
        <translation>Temperature T:</translation>
    </message>
    <message>
        <source>Izračunaj</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>Kopiraj stanje</source>
        <translation>Copy state</translation>
    </message>
    <message>
        <source>Kopira tabelu stanja kao tekst</source>
        <translation>Copies the state table as text</translation>
    </message>
    <message>
        <source>Veličina</source>
        <translation>Property</translation>
    </message>
    <message>
        <source>Oznaka</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>Vrijednost</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Ključala tečnost (x = 0)</source>
        <translation>Saturated liquid (x = 0)</translation>
    </message>
    <message>
        <source>Suva para (x = 1)</source>
        <translation>Dry vapour (x = 1)</translation>
    </message>
    <message>
        <source>Jedinica</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Tabele</source>
        <translation>Tables</translation>
    </message>
    <message>
        <source>Tabela</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Vrsta:</source>
        <translation>Kind:</translation>
    </message>
    <message>
        <source>Od:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>Do:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Korak:</source>
        <translation>Step:</translation>
    </message>
    <message>
        <source>Kolone tabele:</source>
        <translation>Table columns:</translation>
    </message>
    <message>
        <source>Napravi tabelu</source>
        <translation>Generate table</translation>
    </message>
    <message>
        <source>Excel…</source>
        <translation>Excel…</translation>
    </message>
    <message>
        <source>Izvoz tabele u Excel</source>
        <translation>Export the table to Excel</translation>
    </message>
    <message>
        <source>CSV…</source>
        <translation>CSV…</translation>
    </message>
    <message>
        <source>Izvoz tabele u CSV</source>
        <translation>Export the table to CSV</translation>
    </message>
    <message>
        <source>Kopiraj</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Kopira tabelu kao tekst</source>
        <translation>Copies the table as text</translation>
    </message>
    <message>
        <source>Tabela još nije napravljena.</source>
        <translation>No table generated yet.</translation>
    </message>
    <message>
        <source>Dijagrami</source>
        <translation>Diagrams</translation>
    </message>
    <message>
        <source>Dvostruki klik na dijagram računa stanje u toj tački; točkić miša uvećava, desni klik vraća prikaz.</source>
        <translation>Double-click the diagram to compute the state at that point; the mouse wheel zooms, a right click restores the view.</translation>
    </message>
    <message>
        <source>Izolinije</source>
        <translation>Isolines</translation>
    </message>
    <message>
        <source>Izoterme</source>
        <translation>Isotherms</translation>
    </message>
    <message>
        <source>automatski</source>
        <translation>automatic</translation>
    </message>
    <message>
        <source>Vrijednosti odvojene tačkom-zarezom, npr. 10; 20; 30. Prazno polje: automatske vrijednosti.</source>
        <translation>Values separated by semicolons, e.g. 10; 20; 30. Empty field: automatic values.</translation>
    </message>
    <message>
        <source>Izobare</source>
        <translation>Isobars</translation>
    </message>
    <message>
        <source>Izentalpe</source>
        <translation>Isenthalps</translation>
    </message>
    <message>
        <source>Izentrope</source>
        <translation>Isentropes</translation>
    </message>
    <message>
        <source>Linije sadržaja pare</source>
        <translation>Vapour quality lines</translation>
    </message>
    <message>
        <source>Izohore (ρ = const)</source>
        <translation>Isochores (ρ = const)</translation>
    </message>
    <message>
        <source>Broj linija:</source>
        <translation>Number of lines:</translation>
    </message>
    <message>
        <source>Vrijednosti na linijama</source>
        <translation>Values on the lines</translation>
    </message>
    <message>
        <source>Svojstvo:</source>
        <translation>Property:</translation>
    </message>
    <message>
        <source>Pritisci:</source>
        <translation>Pressures:</translation>
    </message>
    <message>
        <source>npr. 1; 5; 10</source>
        <translation>e.g. 1; 5; 10</translation>
    </message>
    <message>
        <source>Pritisci odvojeni tačkom-zarezom. Prazno polje: 1,01325 bar.</source>
        <translation>Pressures separated by semicolons. Empty field: 1.01325 bar.</translation>
    </message>
    <message>
        <source>Logaritamska osa svojstva</source>
        <translation>Logarithmic property axis</translation>
    </message>
    <message>
        <source>Opseg dijagrama</source>
        <translation>Diagram range</translation>
    </message>
    <message>
        <source>Automatski opseg</source>
        <translation>Automatic range</translation>
    </message>
    <message>
        <source>Tmin:</source>
        <translation>Tmin:</translation>
    </message>
    <message>
        <source>Tmax:</source>
        <translation>Tmax:</translation>
    </message>
    <message>
        <source>pmin:</source>
        <translation>pmin:</translation>
    </message>
    <message>
        <source>pmax:</source>
        <translation>pmax:</translation>
    </message>
    <message>
        <source>Nacrtaj</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>Snimi sliku…</source>
        <translation>Save image…</translation>
    </message>
    <message>
        <source>Vrati prikaz</source>
        <translation>Reset view</translation>
    </message>
    <message>
        <source>Tačke stanja</source>
        <translation>State points</translation>
    </message>
    <message>
        <source>Prikaži trenutno stanje</source>
        <translation>Show the current state</translation>
    </message>
    <message>
        <source>Spoji tačke linijom</source>
        <translation>Connect the points</translation>
    </message>
    <message>
        <source>Dodaj stanje</source>
        <translation>Add state</translation>
    </message>
    <message>
        <source>Dodaje trenutno stanje kao tačku dijagrama</source>
        <translation>Adds the current state as a diagram point</translation>
    </message>
    <message>
        <source>Obriši</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Obriši sve</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>Vlažan vazduh</source>
        <translation>Humid air</translation>
    </message>
    <message>
        <source>Poređenje fluida</source>
        <translation>Fluid comparison</translation>
    </message>
    <message>
        <source>&amp;Fajl</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Alati</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>&amp;Jezik</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>&amp;Pomoć</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Izvoz tabele u &amp;Excel…</source>
        <translation>Export table to &amp;Excel…</translation>
    </message>
    <message>
        <source>Izvoz tabele u &amp;CSV…</source>
        <translation>Export table to CS&amp;V…</translation>
    </message>
    <message>
        <source>&amp;Kopiraj dijagram</source>
        <translation>&amp;Copy diagram</translation>
    </message>
    <message>
        <source>Kalkulator &amp;nosioca toplote…</source>
        <translation>&amp;Heat carrier calculator…</translation>
    </message>
    <message>
        <source>&amp;Uputstvo</source>
        <translation>&amp;Manual</translation>
    </message>
    <message>
        <source>&amp;O programu</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>&amp;Novi projekat</source>
        <translation>&amp;New project</translation>
    </message>
    <message>
        <source>&amp;Otvori projekat…</source>
        <translation>&amp;Open project…</translation>
    </message>
    <message>
        <source>&amp;PDF izvještaj…</source>
        <translation>&amp;PDF report…</translation>
    </message>
    <message>
        <source>Izaberi vrstu dijagrama i klikni „Nacrtaj“.</source>
        <translation>Choose a diagram type and click “Draw”.</translation>
    </message>
    <message>
        <source>smješa (pseudo-čist fluid)</source>
        <translation>mixture (pseudo-pure fluid)</translation>
    </message>
    <message>
        <source>CoolProp {0}</source>
        <translation>CoolProp {0}</translation>
    </message>
    <message>
        <source>Jezik</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Jezik će biti promijenjen nakon ponovnog pokretanja programa.</source>
        <translation>The language will change when the program is started again.</translation>
    </message>
    <message>
        <source>Na ovoj kartici nema nacrtanog dijagrama.</source>
        <translation>There is no drawn diagram on this tab.</translation>
    </message>
    <message>
        <source>Dijagram je kopiran.</source>
        <translation>Diagram copied.</translation>
    </message>
    <message>
        <source>PNG (*.png);;SVG (*.svg);;PDF (*.pdf)</source>
        <translation>PNG (*.png);;SVG (*.svg);;PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Prvo nacrtaj dijagram na kartici „Dijagrami“.</source>
        <translation>Draw a diagram on the “Diagrams” tab first.</translation>
    </message>
    <message>
        <source>Snimi dijagram</source>
        <translation>Save diagram</translation>
    </message>
    <message>
        <source>Fajl nije snimljen:
{0}</source>
        <translation>The file was not saved:
{0}</translation>
    </message>
    <message>
        <source>Snimljeno: {0}</source>
        <translation>Saved: {0}</translation>
    </message>
    <message>
        <source>Novi projekat</source>
        <translation>New project</translation>
    </message>
    <message>
        <source>Detalj: {0}</source>
        <translation>Detail: {0}</translation>
    </message>
    <message>
        <source>Ključala tečnost (x = 0) pri {0}</source>
        <translation>Saturated liquid (x = 0) at {0}</translation>
    </message>
    <message>
        <source>Suva para (x = 1) pri {0}</source>
        <translation>Dry vapour (x = 1) at {0}</translation>
    </message>
    <message>
        <source>{0}: T = {1} {2}, p = {3} {4}, h = {5} {6}</source>
        <translation>{0}: T = {1} {2}, p = {3} {4}, h = {5} {6}</translation>
    </message>
    <message>
        <source>Tabela stanja je kopirana.</source>
        <translation>State table copied.</translation>
    </message>
    <message>
        <source>Izbor jezika nije sačuvan: podešavanja se ne mogu upisati.</source>
        <translation>The language choice was not kept: the settings cannot be written.</translation>
    </message>
    <message>
        <source>Linija zasićenja</source>
        <translation>Saturation line</translation>
    </message>
    <message>
        <source>Prvo izračunaj stanje.</source>
        <translation>Calculate a state first.</translation>
    </message>
    <message>
        <source>Tačke na dijagramu</source>
        <translation>Points on the diagram</translation>
    </message>
    <message>
        <source>Tačka</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>Faza</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>({0} redova)</source>
        <translation>({0} rows)</translation>
    </message>
    <message>
        <source>Prvo napravi tabelu na kartici „Tabele“.</source>
        <translation>Generate a table on the “Tables” tab first.</translation>
    </message>
    <message>
        <source>Fluid</source>
        <translation>Fluid</translation>
    </message>
    <message>
        <source>Biblioteka svojstava</source>
        <translation>Property library</translation>
    </message>
    <message>
        <source>Datum</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Izvoz u Excel</source>
        <translation>Export to Excel</translation>
    </message>
    <message>
        <source>Izvoz u CSV</source>
        <translation>Export to CSV</translation>
    </message>
    <message>
        <source>Tabela je kopirana.</source>
        <translation>Table copied.</translation>
    </message>
    <message>
        <source>Kelvaris projekat (*{0})</source>
        <translation>Kelvaris project (*{0})</translation>
    </message>
    <message>
        <source>Projekat ima nesnimljene izmjene. Snimiti ih?</source>
        <translation>The project has unsaved changes. Save them?</translation>
    </message>
    <message>
        <source>Otvori projekat</source>
        <translation>Open project</translation>
    </message>
    <message>
        <source>Neke tačke dijagrama nije moguće izračunati za ovaj fluid, pa nisu učitane: {0} od {1}.</source>
        <translation>Some diagram points cannot be computed for this fluid and were not loaded: {0} of {1}.</translation>
    </message>
    <message>
        <source>Snimi projekat</source>
        <translation>Save project</translation>
    </message>
    <message>
        <source>PDF izvještaj je snimljen. Otvoriti ga?</source>
        <translation>The PDF report has been saved. Open it?</translation>
    </message>
    <message>
        <source>Izvještaj nije moguće otvoriti:
{0}</source>
        <translation>The report could not be opened:
{0}</translation>
    </message>
    <message>
        <source>Strana {0} od {1}</source>
        <translation>Page {0} of {1}</translation>
    </message>
    <message>
        <source>Datum: {0}</source>
        <translation>Date: {0}</translation>
    </message>
    <message>
        <source>PDF izvještaj</source>
        <translation>PDF report</translation>
    </message>
    <message>
        <source>Podaci o fluidu</source>
        <translation>Fluid data</translation>
    </message>
    <message>
        <source>CoolProp oznaka</source>
        <translation>CoolProp name</translation>
    </message>
    <message>
        <source>Stanje — {0}</source>
        <translation>State — {0}</translation>
    </message>
    <message>
        <source>Svojstva fluida — {0}</source>
        <translation>Fluid properties — {0}</translation>
    </message>
    <message>
        <source>Vlažan vazduh — stanja i procesi</source>
        <translation>Humid air — states and processes</translation>
    </message>
    <message>
        <source>Fajl je snimljen, ali sistem nije potvrdio da je zapisan na disk:
{0}</source>
        <translation>The file was saved, but the system could not confirm that it is on the disk:
{0}</translation>
    </message>
    <message>
        <source>Otvaranje projekta …</source>
        <translation>Opening the project …</translation>
    </message>
    <message>
        <source>Prekini</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Kelvaris_vlazan_vazduh</source>
        <translation>Kelvaris_humid_air</translation>
    </message>
    <message>
        <source>Kelvaris_poredjenje</source>
        <translation>Kelvaris_comparison</translation>
    </message>
    <message>
        <source>Snimljeno: {0}. Polje „{1}“ ima odbijen unos: snimljena je vrijednost u upotrebi.</source>
        <translation>Saved: {0}. The field “{1}” holds a refused entry: the value in use was saved.</translation>
    </message>
    <message>
        <source>Snimi &amp;dijagram kao sliku…</source>
        <translation>Save &amp;diagram as image…</translation>
    </message>
    <message>
        <source>Jedinice &amp;prikaza…</source>
        <translation>Display &amp;units…</translation>
    </message>
    <message>
        <source>&amp;Snimi projekat</source>
        <translation>&amp;Save project</translation>
    </message>
    <message>
        <source>Snimi projekat k&amp;ao…</source>
        <translation>Save project &amp;as…</translation>
    </message>
</context>
<context>
    <name>NumberSpinBox</name>
    <message>
        <source>„{0}“ nije broj; ostaje {1}.</source>
        <translation>“{0}” is not a number; {1} is kept.</translation>
    </message>
    <message>
        <source>Vrijednost {0} je izvan opsega od {1} do {2}; ostaje {3}.</source>
        <translation>The value {0} is outside the range {1} to {2}; {3} is kept.</translation>
    </message>
</context>
<context>
    <name>PlotWidget</name>
    <message>
        <source>Nepodržana vrsta slike (PNG, SVG ili PDF).</source>
        <translation>Unsupported image type (PNG, SVG or PDF).</translation>
    </message>
    <message>
        <source>Crtanje slike nije uspjelo.</source>
        <translation>Drawing the image failed.</translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>&amp;Snimi</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>&amp;Odbaci</source>
        <translation>&amp;Discard</translation>
    </message>
    <message>
        <source>O&amp;tkaži</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Da</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Ne</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>SplashScreen</name>
    <message>
        <source>Termodinamička i transportna svojstva fluida</source>
        <translation>Thermodynamic and transport properties of fluids</translation>
    </message>
    <message>
        <source>Verzija {0}</source>
        <translation>Version {0}</translation>
    </message>
    <message>
        <source>Učitavanje biblioteke CoolProp...</source>
        <translation>Loading the CoolProp library...</translation>
    </message>
    <message>
        <source>Priprema glavnog prozora...</source>
        <translation>Preparing the main window...</translation>
    </message>
    <message>
        <source>Spremno.</source>
        <translation>Ready.</translation>
    </message>
</context>
<context>
    <name>UnitsDialog</name>
    <message>
        <source>Jedinice prikaza</source>
        <translation>Display units</translation>
    </message>
    <message>
        <source>Izaberite jedinice u kojima se prikazuju rezultati. Ostale veličine se prikazuju u svojim podrazumijevanim jedinicama.</source>
        <translation>Choose the units in which results are shown. Other quantities are shown in their default units.</translation>
    </message>
    <message>
        <source>Temperatura:</source>
        <translation>Temperature:</translation>
    </message>
    <message>
        <source>Pritisak:</source>
        <translation>Pressure:</translation>
    </message>
    <message>
        <source>Specifična entalpija / energija:</source>
        <translation>Specific enthalpy / energy:</translation>
    </message>
    <message>
        <source>Specifična entropija / toplotni kapacitet:</source>
        <translation>Specific entropy / heat capacity:</translation>
    </message>
    <message>
        <source>Specifična zapremina:</source>
        <translation>Specific volume:</translation>
    </message>
    <message>
        <source>Dinamička viskoznost:</source>
        <translation>Dynamic viscosity:</translation>
    </message>
    <message>
        <source>Kinematska viskoznost:</source>
        <translation>Kinematic viscosity:</translation>
    </message>
    <message>
        <source>Toplotna provodljivost:</source>
        <translation>Thermal conductivity:</translation>
    </message>
    <message>
        <source>Temperaturna provodljivost:</source>
        <translation>Thermal diffusivity:</translation>
    </message>
    <message>
        <source>Površinski napon:</source>
        <translation>Surface tension:</translation>
    </message>
    <message>
        <source>Koeficijent zapreminskog širenja:</source>
        <translation>Volumetric expansion coefficient:</translation>
    </message>
    <message>
        <source>Sadržaj vlage:</source>
        <translation>Humidity ratio:</translation>
    </message>
</context>
</TS>
