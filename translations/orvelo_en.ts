<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="es">
<context>
    <name>orvelo::AlarmList</name>
    <message>
        <source>fuera de línea</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>falla del sensor</source>
        <translation>sensor fault</translation>
    </message>
    <message>
        <source>activa, reconocida</source>
        <translation>active, acknowledged</translation>
    </message>
    <message>
        <source>activa</source>
        <translation>active</translation>
    </message>
    <message>
        <source>normal, sin reconocer</source>
        <translation>cleared, not acknowledged</translation>
    </message>
</context>
<context>
    <name>orvelo::Monitor</name>
    <message>
        <source>hace %1 s</source>
        <translation>%1 s ago</translation>
    </message>
    <message>
        <source>hace %1 min %2 s</source>
        <translation>%1 min %2 s ago</translation>
    </message>
    <message>
        <source>hace %1 h %2 min</source>
        <translation>%1 h %2 min ago</translation>
    </message>
</context>
<context>
    <name>orvelo::PlantModel</name>
    <message>
        <source>Controlador</source>
        <translation>Controller</translation>
    </message>
    <message>
        <source>Temperatura (°C)</source>
        <translation>Temperature (°C)</translation>
    </message>
    <message>
        <source>Mínimo</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Máximo</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Salida</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Estado</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Antigüedad</source>
        <translation>Age</translation>
    </message>
</context>
<context>
    <name>orvelo::PlantRows</name>
    <message>
        <source>en línea</source>
        <translation>online</translation>
    </message>
    <message>
        <source>fuera de línea</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>falla del sensor</source>
        <translation>sensor fault</translation>
    </message>
    <message>
        <source>sin conexión con el broker</source>
        <translation>no connection to the broker</translation>
    </message>
    <message>
        <source>sin noticias</source>
        <translation>no news</translation>
    </message>
    <message>
        <source>en la banda</source>
        <translation>in the band</translation>
    </message>
    <message>
        <source>muy caliente</source>
        <translation>too hot</translation>
    </message>
    <message>
        <source>muy frío</source>
        <translation>too cold</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
</context>
<context>
    <name>orvelo::PlantWindow</name>
    <message>
        <source>Planta</source>
        <translation>Plant</translation>
    </message>
    <message>
        <source>parte del nombre</source>
        <translation>part of the name</translation>
    </message>
    <message>
        <source>&amp;Filtrar por nombre:</source>
        <translation>&amp;Filter by name:</translation>
    </message>
    <message>
        <source>Hora</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Controlador</source>
        <translation>Controller</translation>
    </message>
    <message>
        <source>Alarma</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Estado</source>
        <translation>State</translation>
    </message>
    <message>
        <source>&amp;Reconocer</source>
        <translation>&amp;Acknowledge</translation>
    </message>
    <message>
        <source>Filtrar por nombre</source>
        <translation>Filter by name</translation>
    </message>
    <message>
        <source>Muestra solo los controladores cuyo nombre contiene este texto</source>
        <translation>Shows only the controllers whose name contains this text</translation>
    </message>
    <message>
        <source>Controladores</source>
        <translation>Controllers</translation>
    </message>
    <message>
        <source>Intro o doble clic abre la ventana de monitor del controlador</source>
        <translation>Enter or a double-click opens the controller&apos;s monitor window</translation>
    </message>
    <message>
        <source>Alarmas</source>
        <translation>Alarms</translation>
    </message>
    <message>
        <source>Seleccione alarmas con las flechas y reconózcalas con el botón Reconocer</source>
        <translation>Select alarms with the arrow keys and acknowledge them with the Acknowledge button</translation>
    </message>
    <message>
        <source>Reconoce las alarmas seleccionadas</source>
        <translation>Acknowledges the selected alarms</translation>
    </message>
    <message>
        <source> — 1 controlador</source>
        <translation> — 1 controller</translation>
    </message>
    <message>
        <source> — %1 controladores</source>
        <translation> — %1 controllers</translation>
    </message>
    <message>
        <source>, 1 alarma sin reconocer</source>
        <translation>, 1 unacknowledged alarm</translation>
    </message>
    <message>
        <source>, %1 alarmas sin reconocer</source>
        <translation>, %1 unacknowledged alarms</translation>
    </message>
    <message>
        <source>%1 o más</source>
        <translation>%1 or more</translation>
    </message>
    <message>
        <source> — 1 nombre de más de %1 bytes ignorado</source>
        <translation> — 1 name longer than %1 bytes ignored</translation>
    </message>
    <message>
        <source> — %1 nombres de más de %2 bytes ignorados</source>
        <translation> — %1 names longer than %2 bytes ignored</translation>
    </message>
    <message>
        <source> — 1 controlador ignorado: la tabla llega a %1</source>
        <translation> — 1 controller ignored: the table holds at most %1</translation>
    </message>
    <message>
        <source> — %1 controladores ignorados: la tabla llega a %2</source>
        <translation> — %1 controllers ignored: the table holds at most %2</translation>
    </message>
</context>
<context>
    <name>orvelo::SerialLink</name>
    <message>
        <source>Puerto serie %1 (%2)</source>
        <translation>Serial port %1 (%2)</translation>
    </message>
    <message>
        <source>: cerrado</source>
        <translation>: closed</translation>
    </message>
    <message>
        <source>: configuración no válida &quot;%1&quot;</source>
        <translation>: invalid settings &quot;%1&quot;</translation>
    </message>
    <message>
        <source>No se puede abrir el %1: la configuración &quot;%2&quot; no es válida.</source>
        <translation>Cannot open %1: the settings &quot;%2&quot; are not valid.</translation>
    </message>
    <message>
        <source>. Reintento cada %1 s</source>
        <translation>. Retrying every %1 s</translation>
    </message>
    <message>
        <source>en uso por otro programa</source>
        <translation>in use by another program</translation>
    </message>
    <message>
        <source> (PID %1)</source>
        <translation> (PID %1)</translation>
    </message>
    <message>
        <source> (%1, PID %2)</source>
        <translation> (%1, PID %2)</translation>
    </message>
    <message>
        <source>

Cierre el programa que lo usa o configure otro puerto.</source>
        <translation>

Close the program that uses it or configure another port.</translation>
    </message>
    <message>
        <source>

El usuario no tiene permiso para usar el puerto: agréguelo al grupo dialout (sudo usermod -aG dialout $USER) y vuelva a iniciar la sesión.</source>
        <translation>

The user is not allowed to use the port: add the user to the dialout group (sudo usermod -aG dialout $USER) and log in again.</translation>
    </message>
    <message>
        <source>No se puede abrir el %1: %2.</source>
        <translation>Cannot open %1: %2.</translation>
    </message>
    <message>
        <source>

El programa sigue funcionando y vuelve a intentarlo cada pocos segundos.</source>
        <translation>

The program keeps running and tries again every few seconds.</translation>
    </message>
    <message>
        <source>: no se puede abrir: </source>
        <translation>: cannot open: </translation>
    </message>
    <message>
        <source>: abierto, </source>
        <translation>: open, </translation>
    </message>
    <message>
        <source>: perdido: </source>
        <translation>: lost: </translation>
    </message>
    <message>
        <source>Se perdió el %1: %2.

El programa sigue funcionando y vuelve a abrirlo cuando el puerto esté de nuevo disponible.</source>
        <translation>%1 was lost: %2.

The program keeps running and opens it again when the port is available again.</translation>
    </message>
</context>
<context>
    <name>orvelo::TrendChart</name>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>X-Axis</source>
        <translation>X-Axis</translation>
    </message>
    <message>
        <source>XUnit</source>
        <translation>XUnit</translation>
    </message>
    <message>
        <source>Y-Axis</source>
        <translation>Y-Axis</translation>
    </message>
    <message>
        <source>YUnit</source>
        <translation>YUnit</translation>
    </message>
    <message>
        <source>Y1-Axis</source>
        <translation>Y1-Axis</translation>
    </message>
    <message>
        <source>Y1Unit</source>
        <translation>Y1Unit</translation>
    </message>
    <message>
        <source>Gráfico de tendencia</source>
        <translation>Trend chart</translation>
    </message>
    <message>
        <source>Ningún valor graficado todavía</source>
        <translation>No value charted yet</translation>
    </message>
    <message>
        <source>Último valor graficado: %1</source>
        <translation>Last value charted: %1</translation>
    </message>
</context>
<context>
    <name>orvelo::frmTemperatura</name>
    <message>
        <source>Orvelo</source>
        <translation>Orvelo</translation>
    </message>
    <message>
        <source>Tendencia de la temperatura recibida (°C)</source>
        <translation>Trend of the received temperature (°C)</translation>
    </message>
    <message>
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>Ningún valor recibido</source>
        <translation>No value received</translation>
    </message>
    <message>
        <source>Temperatura recibida: sin lectura válida</source>
        <translation>Received temperature: no valid reading</translation>
    </message>
    <message>
        <source>Temperatura recibida: %1 °C</source>
        <translation>Received temperature: %1 °C</translation>
    </message>
    <message>
        <source>último valor </source>
        <translation>last value </translation>
    </message>
    <message>
        <source>ningún valor recibido</source>
        <translation>no value received</translation>
    </message>
</context>
<context>
    <name>orvelo::history::Chart</name>
    <message>
        <source>%1 a %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source> · Banda %1 a %2 °C</source>
        <translation> · Band %1 to %2 °C</translation>
    </message>
    <message>
        <source> · Banda sin dato</source>
        <translation> · Band not recorded</translation>
    </message>
    <message>
        <source> · Salida </source>
        <translation> · Output </translation>
    </message>
    <message>
        <source>sin dato</source>
        <translation>not recorded</translation>
    </message>
    <message>
        <source>Temperatura (°C), %1 a %2, hora local</source>
        <translation>Temperature (°C), %1 to %2, local time</translation>
    </message>
    <message>
        <source>Lectura (mín. y máx. de cada columna)</source>
        <translation>Reading (min. and max. of each column)</translation>
    </message>
    <message>
        <source>Banda de consigna</source>
        <translation>Set-point band</translation>
    </message>
    <message>
        <source>Sin lectura válida (falla)</source>
        <translation>No valid reading (fault)</translation>
    </message>
    <message>
        <source>Sin datos en este intervalo</source>
        <translation>No data in this range</translation>
    </message>
    <message>
        <source>Del %1 al %2, hora local.</source>
        <translation>From %1 to %2, local time.</translation>
    </message>
    <message>
        <source>Sin datos en este intervalo.</source>
        <translation>No data in this range.</translation>
    </message>
    <message>
        <source>Lecturas de %1 a %2 °C.</source>
        <translation>Readings from %1 to %2 °C.</translation>
    </message>
    <message>
        <source>%1 s sin lectura válida.</source>
        <translation>%1 s without a valid reading.</translation>
    </message>
    <message>
        <source>%1 hora local (%2)</source>
        <translation>%1 local time (%2)</translation>
    </message>
    <message>
        <source> · Sin registro</source>
        <translation> · Nothing logged</translation>
    </message>
    <message>
        <source> · Lectura %1 °C</source>
        <translation> · Reading %1 °C</translation>
    </message>
    <message>
        <source> · Sin lectura válida (falla)</source>
        <translation> · No valid reading (fault)</translation>
    </message>
    <message>
        <source>%1 a %2 hora local (%3 a %4)</source>
        <translation>%1 to %2 local time (%3 to %4)</translation>
    </message>
    <message>
        <source> · %1 s sin lectura válida</source>
        <translation> · %1 s without a valid reading</translation>
    </message>
</context>
<context>
    <name>orvelo::history::ChartView</name>
    <message>
        <source>Gráfico de temperaturas</source>
        <translation>Temperature chart</translation>
    </message>
    <message>
        <source>+ o Ctrl++: acercar</source>
        <translation>+ or Ctrl++: zoom in</translation>
    </message>
    <message>
        <source>- o Ctrl+-: alejar</source>
        <translation>- or Ctrl+-: zoom out</translation>
    </message>
    <message>
        <source>flechas izquierda y derecha: desplazar (con Mayús, un intervalo entero)</source>
        <translation>Left and Right arrows: pan (with Shift, by a whole range)</translation>
    </message>
    <message>
        <source>Inicio o Ctrl+0: el intervalo elegido</source>
        <translation>Home or Ctrl+0: the chosen range</translation>
    </message>
    <message>
        <source>Fin: la hora actual</source>
        <translation>End: the present</translation>
    </message>
    <message>
        <source>Teclado, con el foco en el gráfico:</source>
        <translation>Keys, with the focus on the chart:</translation>
    </message>
</context>
<context>
    <name>orvelo::history::Export</name>
    <message>
        <source>no se puede escribir la imagen %1: %2</source>
        <translation>cannot write the image %1: %2</translation>
    </message>
</context>
<context>
    <name>orvelo::history::Files</name>
    <message>
        <source>no nombra un archivo</source>
        <translation>does not name a file</translation>
    </message>
    <message>
        <source>no se puede crear</source>
        <translation>cannot create</translation>
    </message>
    <message>
        <source>no se puede escribir</source>
        <translation>cannot write</translation>
    </message>
</context>
<context>
    <name>orvelo::history::HistoryWindow</name>
    <message>
        <source>Historia de temperaturas</source>
        <translation>Temperature history</translation>
    </message>
    <message>
        <source>Carpeta de registros:</source>
        <translation>Log folder:</translation>
    </message>
    <message>
        <source>&amp;Carpeta...</source>
        <translation>Fo&amp;lder...</translation>
    </message>
    <message>
        <source>Última &amp;hora</source>
        <translation>Last &amp;hour</translation>
    </message>
    <message>
        <source>&amp;24 horas</source>
        <translation>&amp;24 hours</translation>
    </message>
    <message>
        <source>&amp;7 días</source>
        <translation>&amp;7 days</translation>
    </message>
    <message>
        <source>&amp;30 días</source>
        <translation>&amp;30 days</translation>
    </message>
    <message>
        <source>Hasta la hora actual, que sigue</source>
        <translation>Up to the present, which it follows</translation>
    </message>
    <message>
        <source>&amp;Desde</source>
        <translation>&amp;From</translation>
    </message>
    <message>
        <source>Has&amp;ta</source>
        <translation>&amp;To</translation>
    </message>
    <message>
        <source>Desde</source>
        <translation>From</translation>
    </message>
    <message>
        <source>Hasta</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Inicio del intervalo, hora local</source>
        <translation>Start of the range, local time</translation>
    </message>
    <message>
        <source>Fin del intervalo, hora local</source>
        <translation>End of the range, local time</translation>
    </message>
    <message>
        <source>&amp;Mostrar</source>
        <translation>&amp;Show</translation>
    </message>
    <message>
        <source>Muestra el intervalo de Desde a Hasta</source>
        <translation>Shows the range from From to To</translation>
    </message>
    <message>
        <source>Exportar &amp;PNG...</source>
        <translation>Export &amp;PNG...</translation>
    </message>
    <message>
        <source>Exportar C&amp;SV...</source>
        <translation>Export &amp;CSV...</translation>
    </message>
    <message>
        <source>Guarda el gráfico mostrado como imagen</source>
        <translation>Saves the chart shown as an image</translation>
    </message>
    <message>
        <source>Guarda las líneas del intervalo mostrado</source>
        <translation>Saves the shown range&apos;s lines</translation>
    </message>
    <message>
        <source>Elige la carpeta de los registros diarios</source>
        <translation>Chooses the folder of the daily logs</translation>
    </message>
    <message>
        <source>Lo que hay bajo el puntero en el gráfico</source>
        <translation>What lies under the pointer on the chart</translation>
    </message>
    <message>
        <source>Estado</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Rueda: acercar o alejar · Arrastrar: desplazar · Mayús + arrastrar o botón derecho: ampliar un tramo</source>
        <translation>Wheel: zoom in or out · Drag: pan · Shift + drag or right button: zoom to a span</translation>
    </message>
    <message>
        <source>El fin del intervalo debe ser posterior a su inicio.</source>
        <translation>The end of the range must come after its start.</translation>
    </message>
    <message>
        <source>El intervalo debe durar entre un minuto y 92 días.</source>
        <translation>The range must last between one minute and 92 days.</translation>
    </message>
    <message>
        <source>La carpeta %1 no existe o no se puede leer.</source>
        <translation>The folder %1 does not exist or cannot be read.</translation>
    </message>
    <message>
        <source>1 archivo diario en el intervalo</source>
        <translation>1 daily file in the range</translation>
    </message>
    <message>
        <source>%1 archivos diarios en el intervalo</source>
        <translation>%1 daily files in the range</translation>
    </message>
    <message>
        <source>1 línea ilegible omitida</source>
        <translation>1 unreadable line skipped</translation>
    </message>
    <message>
        <source>%1 líneas ilegibles omitidas</source>
        <translation>%1 unreadable lines skipped</translation>
    </message>
    <message>
        <source>%1 con la última línea incompleta (omitida)</source>
        <translation>%1 with the last line incomplete (skipped)</translation>
    </message>
    <message>
        <source>1 archivo</source>
        <translation>1 file</translation>
    </message>
    <message>
        <source>%1 archivos</source>
        <translation>%1 files</translation>
    </message>
    <message>
        <source>No se puede leer %1</source>
        <translation>Cannot read %1</translation>
    </message>
    <message>
        <source>sigue la hora actual</source>
        <translation>following the present</translation>
    </message>
    <message>
        <source>Gráfico guardado en %1</source>
        <translation>Chart saved to %1</translation>
    </message>
    <message>
        <source>No se exportó: %1</source>
        <translation>Not exported: %1</translation>
    </message>
    <message>
        <source>Datos guardados en %1</source>
        <translation>Data saved to %1</translation>
    </message>
    <message>
        <source>Carpeta de registros</source>
        <translation>Log folder</translation>
    </message>
    <message>
        <source>Exportar gráfico</source>
        <translation>Export chart</translation>
    </message>
    <message>
        <source>Imagen PNG (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>Exportar datos</source>
        <translation>Export data</translation>
    </message>
    <message>
        <source>Datos CSV (*.csv)</source>
        <translation>CSV data (*.csv)</translation>
    </message>
</context>
<context>
    <name>orvelo::history::Main</name>
    <message>
        <source>orvelo-historia: la carpeta %1 no existe o no es una carpeta.
</source>
        <translation>orvelo-historia: the folder %1 does not exist or is not a folder.
</translation>
    </message>
    <message>
        <source>orvelo-historia: no se puede leer %1
</source>
        <translation>orvelo-historia: cannot read %1
</translation>
    </message>
    <message>
        <source>orvelo-historia: aviso: ningún registro diario de %1 cae en el intervalo; se exporta vacío.
</source>
        <translation>orvelo-historia: warning: no daily log of %1 falls in the range; exporting it empty.
</translation>
    </message>
    <message>
        <source>orvelo-historia: aviso: %1: 1 línea ilegible omitida.
</source>
        <translation>orvelo-historia: warning: %1: 1 unreadable line skipped.
</translation>
    </message>
    <message>
        <source>orvelo-historia: aviso: %1: %2 líneas ilegibles omitidas.
</source>
        <translation>orvelo-historia: warning: %1: %2 unreadable lines skipped.
</translation>
    </message>
    <message>
        <source>orvelo-historia: aviso: %1 líneas ilegibles omitidas.
</source>
        <translation>orvelo-historia: warning: %1 unreadable lines skipped.
</translation>
    </message>
    <message>
        <source>orvelo-historia: escrito %1
</source>
        <translation>orvelo-historia: wrote %1
</translation>
    </message>
</context>
<context>
    <name>orvelo::history::Store</name>
    <message>
        <source>no es un archivo</source>
        <translation>is not a file</translation>
    </message>
</context>
<context>
    <name>orvelo::miravel</name>
    <message>
        <source>El monitor sigue funcionando</source>
        <translation>The monitor keeps running</translation>
    </message>
    <message>
        <source>Se reintenta con cada valor recibido</source>
        <translation>It tries again with each value received</translation>
    </message>
    <message>
        <source>El ajuste %1 = «%2» de %3 no es una raíz de temas válida.</source>
        <translation>The setting %1 = “%2” in %3 is not a valid topic root.</translation>
    </message>
    <message>
        <source>

No se sigue la planta hasta que se corrija el ajuste y se reinicie el programa.</source>
        <translation>

The plant is not followed until the setting is corrected and the program restarted.</translation>
    </message>
    <message>
        <source>miravel: no se pueden atender las señales de terminación: %1
</source>
        <translation>miravel: cannot handle the termination signals: %1
</translation>
    </message>
    <message>
        <source>El ajuste %1 = %2 de %3 pide el broker, pero %4 está vacío.</source>
        <translation>The setting %1 = %2 in %3 asks for the broker, but %4 is empty.</translation>
    </message>
    <message>
        <source>

No se sigue al controlador hasta que se corrija el ajuste y se reinicie el programa.</source>
        <translation>

The controller is not followed until the setting is corrected and the program restarted.</translation>
    </message>
    <message>
        <source>El ajuste %1 = «%2» de %3 no es serial, mqtt ni plant: se usa la línea serie.</source>
        <translation>The setting %1 = “%2” in %3 is not serial, mqtt or plant: the serial line is used.</translation>
    </message>
</context>
</TS>
