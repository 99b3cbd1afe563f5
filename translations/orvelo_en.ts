<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="es">
<context>
    <name>orvelo::Accounts</name>
    <message>
        <source>la biblioteca de contraseñas (libsodium) no se pudo iniciar</source>
        <translation>the password library (libsodium) could not be initialised</translation>
    </message>
    <message>
        <source>libsodium no pudo calcular el hash (%1)</source>
        <translation>libsodium could not compute the hash (%1)</translation>
    </message>
    <message>
        <source>nombre de usuario no válido: %1</source>
        <translation>invalid user name: %1</translation>
    </message>
    <message>
        <source>la contraseña no puede estar vacía</source>
        <translation>the password cannot be empty</translation>
    </message>
    <message>
        <source>no se pudo calcular el hash de la contraseña: %1</source>
        <translation>the password hash could not be computed: %1</translation>
    </message>
    <message>
        <source>las cuentas están en %1 y solo allí cuentan; cámbielas como root con: talvor-passwd --system %2</source>
        <translation>the accounts are in %1 and only those count; change them as root with: talvor-passwd --system %2</translation>
    </message>
</context>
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
    <name>orvelo::Lifecycle</name>
    <message>
        <source>No se pueden atender las señales de terminación (SIGTERM, SIGINT, SIGHUP): %1.

Si el sistema detiene el programa, la salida del puerto B no se pone en 0. Termine siempre con Formularios &gt; Salir.</source>
        <translation>The termination signals (SIGTERM, SIGINT, SIGHUP) cannot be handled: %1.

If the system stops the program, the port B output is not set to 0. Always quit with Forms &gt; Exit.</translation>
    </message>
</context>
<context>
    <name>orvelo::MDIPrincipal</name>
    <message>
        <source>Orvelo, Control de Temperatura</source>
        <translation>Orvelo, Temperature Control</translation>
    </message>
    <message>
        <source>&amp;Formularios</source>
        <translation>&amp;Forms</translation>
    </message>
    <message>
        <source>&amp;Control</source>
        <translation>&amp;Control</translation>
    </message>
    <message>
        <source>&amp;Info</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>&amp;Salir</source>
        <translation>&amp;Exit</translation>
    </message>
    <message>
        <source>Bitacora</source>
        <translation>Shift Log</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>About ...</source>
        <translation>About ...</translation>
    </message>
    <message>
        <source>Orvelo Controlador de Temperatura</source>
        <translation>Orvelo Temperature Controller</translation>
    </message>
    <message>
        <source>Marca de Orvelo</source>
        <translation>Orvelo logo</translation>
    </message>
    <message>
        <source>Hora</source>
        <translation>Time</translation>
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
    <name>orvelo::ScreenTexts</name>
    <message>
        <source>Programación II - Prof. Inés Calatrava Ruiz</source>
        <translation>Programming II - Prof. Inés Calatrava Ruiz</translation>
    </message>
    <message>
        <source>Microprocesadores - Prof. Julián Ordóñez Pardo</source>
        <translation>Microprocessors - Prof. Julián Ordóñez Pardo</translation>
    </message>
    <message>
        <source>Instrumentación Industrial - Prof. Marta Quiroga Leal</source>
        <translation>Industrial Instrumentation - Prof. Marta Quiroga Leal</translation>
    </message>
    <message>
        <source>Junio de 2005</source>
        <translation>June 2005</translation>
    </message>
    <message>
        <source>Instituto Técnico Superior de Orvalde</source>
        <translation>Orvalde Higher Technical Institute</translation>
    </message>
    <message>
        <source>Dudas sobre el programa: soporte@orvelo.example</source>
        <translation>Questions about the program: soporte@orvelo.example</translation>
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
    <name>orvelo::ServiceFace</name>
    <message>
        <source>Estado del servicio talvord</source>
        <translation>State of the talvord service</translation>
    </message>
    <message>
        <source>Servicio talvord (%1): conectando</source>
        <translation>talvord service (%1): connecting</translation>
    </message>
    <message>
        <source>Servicio talvord (%1): set points rechazados: %2</source>
        <translation>talvord service (%1): set points refused: %2</translation>
    </message>
</context>
<context>
    <name>orvelo::SetPointBar</name>
    <message>
        <source>%1 °C</source>
        <translation>%1 °C</translation>
    </message>
</context>
<context>
    <name>orvelo::StationFace</name>
    <message>
        <source>

No se publica en el broker hasta que se corrija el ajuste y se reinicie el programa.</source>
        <translation>

Nothing is published to the broker until the setting is corrected and the program is restarted.</translation>
    </message>
    <message>
        <source>Estado del registro de datos</source>
        <translation>State of the data log</translation>
    </message>
    <message>
        <source>Estado de los ajustes</source>
        <translation>State of the settings</translation>
    </message>
    <message>
        <source>Ajustes: %1; se usan los valores de fábrica</source>
        <translation>Settings: %1; the factory values are used</translation>
    </message>
    <message>
        <source>Estado del broker</source>
        <translation>State of the broker</translation>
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
    <name>orvelo::frmAbout</name>
    <message>
        <source>About Orvelo</source>
        <translation>About Orvelo</translation>
    </message>
    <message>
        <source>El recinto, su tendencia y el termómetro</source>
        <translation>The enclosure, its trend and the thermometer</translation>
    </message>
    <message>
        <source>El instituto</source>
        <translation>The institute</translation>
    </message>
    <message>
        <source>El microprocesador de la tarjeta de E/S</source>
        <translation>The microprocessor of the I/O card</translation>
    </message>
    <message>
        <source>Orvelo Ver. 1.0</source>
        <translation>Orvelo Ver. 1.0</translation>
    </message>
    <message>
        <source>Orvelo nació como proyecto de fin de curso: controla la temperatura de un recinto desde el puerto paralelo de una PC y la envía a otra PC por el puerto serial. La gráfica de tendencia usa la versión de prueba de su control de gráficas.</source>
        <translation>Orvelo began as an end-of-course project: it controls the temperature of an enclosure from the parallel port of a PC and sends it to another PC over the serial port. The trend chart uses the trial version of its chart control.</translation>
    </message>
    <message>
        <source>PROGRAMACION II</source>
        <translation>PROGRAMMING II</translation>
    </message>
    <message>
        <source>MICROPROCESADORES </source>
        <translation>MICROPROCESSORS </translation>
    </message>
    <message>
        <source>INST. INDUSTRIAL</source>
        <translation>INDUSTRIAL INST.</translation>
    </message>
    <message>
        <source>Integrantes del equipo</source>
        <translation>Team members</translation>
    </message>
    <message>
        <source>Ocultar la lista</source>
        <translation>Hide the list</translation>
    </message>
</context>
<context>
    <name>orvelo::frmBitacora</name>
    <message>
        <source>Bitácora</source>
        <translation>Shift Log</translation>
    </message>
    <message>
        <source>Turno de Trabajo</source>
        <translation>Work Shift</translation>
    </message>
    <message>
        <source>Primer Turno</source>
        <translation>First Shift</translation>
    </message>
    <message>
        <source>Segundo Turno</source>
        <translation>Second Shift</translation>
    </message>
    <message>
        <source>Tercer Turno</source>
        <translation>Third Shift</translation>
    </message>
    <message>
        <source>Tiempo Extra</source>
        <translation>Overtime</translation>
    </message>
    <message>
        <source>Tipo de Problema</source>
        <translation>Problem Type</translation>
    </message>
    <message>
        <source>Vetilacion</source>
        <translation>Ventilation</translation>
    </message>
    <message>
        <source>Calentador</source>
        <translation>Heater</translation>
    </message>
    <message>
        <source>Sistema</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Otro(s)</source>
        <translation>Other(s)</translation>
    </message>
    <message>
        <source>Entrar</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Reporte de turno</source>
        <translation>Shift report</translation>
    </message>
    <message>
        <source>Generar Archivo</source>
        <translation>Generate File</translation>
    </message>
    <message>
        <source>Reporte</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Escriba su Reporte de turno en la pestaña Reporte luego genere el Archivo</source>
        <translation>Write your shift Report on the Report tab, then generate the File</translation>
    </message>
    <message>
        <source>No se puede escribir el archivo de reporte
%1

%2</source>
        <translation>The report file cannot be written
%1

%2</translation>
    </message>
</context>
<context>
    <name>orvelo::frmLogin</name>
    <message>
        <source>Orvelo  Login...</source>
        <translation>Orvelo  Login...</translation>
    </message>
    <message>
        <source>&amp;Nombre de usuario:</source>
        <translation>&amp;User name:</translation>
    </message>
    <message>
        <source>Introduzca su nombre de Usuario</source>
        <translation>Enter your User name</translation>
    </message>
    <message>
        <source>&amp;Contraseña:</source>
        <translation>&amp;Password:</translation>
    </message>
    <message>
        <source>Introduzca su Clave</source>
        <translation>Enter your Password</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>About Orvelo</source>
        <translation>About Orvelo</translation>
    </message>
    <message>
        <source>Muestra la pantalla About Orvelo</source>
        <translation>Shows the About Orvelo screen</translation>
    </message>
    <message>
        <source>Inicio de sesión</source>
        <translation>Log In</translation>
    </message>
    <message>
        <source>La contraseña no es válida. Vuelva a intentarlo</source>
        <translation>The password is not valid. Try again</translation>
    </message>
    <message>
        <source>No se puede comprobar la contraseña: %1.

No es posible iniciar sesión; avise al servicio técnico.</source>
        <translation>The password cannot be checked: %1.

Nobody can log in; call technical support.</translation>
    </message>
    <message>
        <source>Contraseña o Usuario no validos</source>
        <translation>Invalid Password or User</translation>
    </message>
</context>
<context>
    <name>orvelo::frmPrimero</name>
    <message>
        <source>Orvelo, Control de Temperatura</source>
        <translation>Orvelo, Temperature Control</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>Control</translation>
    </message>
    <message>
        <source>Set Point Temperatura Máxima (°C)</source>
        <translation>Maximum Temperature Set Point (°C)</translation>
    </message>
    <message>
        <source>Introduzca el valor maximo de temperatura</source>
        <translation>Enter the maximum temperature value</translation>
    </message>
    <message>
        <source>Posición del set point máximo</source>
        <translation>Position of the maximum set point</translation>
    </message>
    <message>
        <source>Set Point Temperatura Minima (°C)</source>
        <translation>Minimum Temperature Set Point (°C)</translation>
    </message>
    <message>
        <source>Introduzca el valor minimo de temperatura</source>
        <translation>Enter the minimum temperature value</translation>
    </message>
    <message>
        <source>Posición del set point mínimo</source>
        <translation>Position of the minimum set point</translation>
    </message>
    <message>
        <source>Span:</source>
        <translation>Span:</translation>
    </message>
    <message>
        <source>Span</source>
        <translation>Span</translation>
    </message>
    <message>
        <source>Diferencia entre la temperatura máxima y la mínima</source>
        <translation>Difference between the maximum and the minimum temperature</translation>
    </message>
    <message>
        <source>Nivel:</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Nivel</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Hot:</source>
        <translation>Hot:</translation>
    </message>
    <message>
        <source>Hot</source>
        <translation>Hot</translation>
    </message>
    <message>
        <source>Segundos por encima de la temperatura máxima</source>
        <translation>Seconds above the maximum temperature</translation>
    </message>
    <message>
        <source>Cold:</source>
        <translation>Cold:</translation>
    </message>
    <message>
        <source>Cold</source>
        <translation>Cold</translation>
    </message>
    <message>
        <source>Segundos por debajo de la temperatura mínima</source>
        <translation>Seconds below the minimum temperature</translation>
    </message>
    <message>
        <source>Temperatura       Maxima (°C)</source>
        <translation>Maximum       Temperature (°C)</translation>
    </message>
    <message>
        <source>Temperatura       Minima (°C)</source>
        <translation>Minimum       Temperature (°C)</translation>
    </message>
    <message>
        <source>Temperatura Maxima</source>
        <translation>Maximum Temperature</translation>
    </message>
    <message>
        <source>Temperatura Minima</source>
        <translation>Minimum Temperature</translation>
    </message>
    <message>
        <source>Temperatura</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Dynaplot OCX, grafica la temperatura actual</source>
        <translation>Dynaplot OCX, charts the current temperature</translation>
    </message>
    <message>
        <source>Gráfica de temperatura</source>
        <translation>Temperature chart</translation>
    </message>
    <message>
        <source>Estado de la fuente de temperatura</source>
        <translation>State of the temperature source</translation>
    </message>
    <message>
        <source>&amp;Imagen</source>
        <translation>&amp;Image</translation>
    </message>
    <message>
        <source>Muestra Informacion General</source>
        <translation>Shows General Information</translation>
    </message>
    <message>
        <source>Temperatura Actual</source>
        <translation>Current Temperature</translation>
    </message>
    <message>
        <source>Estado de la tarjeta de E/S</source>
        <translation>State of the I/O card</translation>
    </message>
    <message>
        <source>Estado del puerto serie</source>
        <translation>State of the serial port</translation>
    </message>
    <message>
        <source>Tendencia de la temperatura, todavía sin valores. Banda: de %1 a %2 °C.</source>
        <translation>Temperature trend, no values yet. Band: %1 to %2 °C.</translation>
    </message>
    <message>
        <source>Tendencia de la temperatura. Último valor: %1 °C. Banda: de %2 a %3 °C.</source>
        <translation>Temperature trend. Last value: %1 °C. Band: %2 to %3 °C.</translation>
    </message>
</context>
<context>
    <name>orvelo::frmSegundo</name>
    <message>
        <source>Orvelo Info...</source>
        <translation>Orvelo Info...</translation>
    </message>
    <message>
        <source>Enlace serie con la PC del monitor</source>
        <translation>Serial link to the monitor PC</translation>
    </message>
    <message>
        <source>CONTROL</source>
        <translation>CONTROL</translation>
    </message>
    <message>
        <source>Interior del recinto: calentador, sensor y ventilador</source>
        <translation>Inside the enclosure: heater, sensor and fan</translation>
    </message>
    <message>
        <source>La PC y su tarjeta de E/S, cableada a los relés del recinto</source>
        <translation>The PC and its I/O card, wired to the relays of the enclosure</translation>
    </message>
    <message>
        <source>Clic Aquí</source>
        <translation>Click Here</translation>
    </message>
    <message>
        <source>Programa hecho por %1</source>
        <translation>Program made by %1</translation>
    </message>
    <message>
        <source>Muestra los datos del autor</source>
        <translation>Shows the author&apos;s details</translation>
    </message>
    <message>
        <source>Escala de temperatura, de frío a calor</source>
        <translation>Temperature scale, from cold to hot</translation>
    </message>
    <message>
        <source>© 2005 Orvelo. Todos los derechos reservados.</source>
        <translation>© 2005 Orvelo. All rights reserved.</translation>
    </message>
    <message>
        <source>Prohibida la copia o distribución de este programa sin autorización.</source>
        <translation>Copying or distributing this program without permission is prohibited.</translation>
    </message>
    <message>
        <source>Información del programa</source>
        <translation>Program information</translation>
    </message>
    <message>
        <source>El autor trabajando</source>
        <translation>The author at work</translation>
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
<context>
    <name>orvelo::talvor</name>
    <message>
        <source>uso: talvor [--help | --version]</source>
        <translation>usage: talvor [--help | --version]</translation>
    </message>
    <message>
        <source>Controlador de temperatura del recinto: abre la ventana de inicio de sesión.
Lee sus ajustes de ~/.config/Orvelo/talvor.ini (bajo $XDG_CONFIG_HOME si está definida).</source>
        <translation>Temperature controller of the enclosure: opens the login window.
Reads its settings from ~/.config/Orvelo/talvor.ini (under $XDG_CONFIG_HOME if it is set).</translation>
    </message>
    <message>
        <source>talvor: no se pueden soltar las capacidades del proceso, no se sigue con ellas: %1
</source>
        <translation>talvor: the process capabilities cannot be dropped, not going on with them: %1
</translation>
    </message>
    <message>
        <source>Los ajustes no se pueden leer: %1.

No se usan en su lugar las cuentas de fábrica: nadie inicia sesión con las cuentas de ese archivo, y los demás ajustes toman su valor de fábrica hasta que se corrija el permiso y se reinicie el programa.</source>
        <translation>The settings cannot be read: %1.

The factory accounts are not used in their place: nobody logs in with the accounts of that file, and the other settings take their factory values until the permission is corrected and the program is restarted.</translation>
    </message>
    <message>
        <source>Ajustes de %1 que no son válidos:
%2</source>
        <translation>Settings of %1 that are not valid:
%2</translation>
    </message>
</context>
<context>
    <name>orvelo::talvor-passwd</name>
    <message>
        <source>uso: talvor-passwd [--system] USUARIO
Cambia la contraseña de una cuenta del controlador talvor: en el archivo del usuario o,
con --system (como root), en el archivo del sistema %1, que entonces es
la única fuente de cuentas.</source>
        <translation>usage: talvor-passwd [--system] USER
Changes the password of an account of the talvor controller: in the user&apos;s file or,
with --system (as root), in the system file %1, which is then
the only source of accounts.</translation>
    </message>
    <message>
        <source>Cambia la cuenta en el archivo del sistema (como root).</source>
        <translation>Changes the account in the system file (as root).</translation>
    </message>
    <message>
        <source>--system escribe %1: ejecútelo como root</source>
        <translation>--system writes %1: run it as root</translation>
    </message>
    <message>
        <source>Contraseña nueva: </source>
        <translation>New password: </translation>
    </message>
    <message>
        <source>la contraseña no puede estar vacía; nada cambió</source>
        <translation>the password cannot be empty; nothing changed</translation>
    </message>
    <message>
        <source>Repita la contraseña: </source>
        <translation>Repeat the password: </translation>
    </message>
    <message>
        <source>las contraseñas no coinciden; nada cambió</source>
        <translation>the passwords do not match; nothing changed</translation>
    </message>
    <message>
        <source>Contraseña de %1 cambiada en %2</source>
        <translation>Password of %1 changed in %2</translation>
    </message>
    <message>
        <source>Cuentas del sistema: %1</source>
        <translation>System accounts: %1</translation>
    </message>
</context>
</TS>
