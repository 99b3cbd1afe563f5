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
    <name>orvelo::Band</name>
    <message>
        <source>el mínimo (%1) no es un valor de la escala: grados enteros pares de -100 a 100</source>
        <translation>the minimum (%1) is not a value on the scale: even whole degrees from -100 to 100</translation>
    </message>
    <message>
        <source>el máximo (%1) no es un valor de la escala: grados enteros pares de -100 a 100</source>
        <translation>the maximum (%1) is not a value on the scale: even whole degrees from -100 to 100</translation>
    </message>
    <message>
        <source>el mínimo (%1) debe quedar por debajo del máximo (%2)</source>
        <translation>the minimum (%1) must stay below the maximum (%2)</translation>
    </message>
</context>
<context>
    <name>orvelo::BrokerConnection</name>
    <message>
        <source>tiene el modo %1, con el que otros usuarios pueden leerlo (chmod 600 %2)</source>
        <translation>has mode %1, which lets other users read it (chmod 600 %2)</translation>
    </message>
    <message>
        <source>Broker MQTT %1: sin iniciar</source>
        <translation>MQTT broker %1: not started</translation>
    </message>
    <message>
        <source>no se puede cargar el módulo MQTT %1: %2</source>
        <translation>cannot load the MQTT module %1: %2</translation>
    </message>
    <message>
        <source>Broker MQTT %1: %2</source>
        <translation>MQTT broker %1: %2</translation>
    </message>
    <message>
        <source>No se puede usar el broker MQTT %1: %2.

El programa sigue funcionando sin el broker.</source>
        <translation>The MQTT broker %1 cannot be used: %2.

The program keeps running without the broker.</translation>
    </message>
    <message>
        <source>Broker MQTT %1: no se puede crear el cliente</source>
        <translation>MQTT broker %1: cannot create the client</translation>
    </message>
    <message>
        <source>No se puede crear el cliente MQTT para %1.</source>
        <translation>Cannot create the MQTT client for %1.</translation>
    </message>
    <message>
        <source>Broker MQTT %1: conectando</source>
        <translation>MQTT broker %1: connecting</translation>
    </message>
    <message>
        <source>Broker MQTT %1: conectado</source>
        <translation>MQTT broker %1: connected</translation>
    </message>
    <message>
        <source>Se perdió la conexión con el broker MQTT %1: %2.

El programa sigue funcionando y vuelve a conectar solo cada pocos segundos.</source>
        <translation>The connection to the MQTT broker %1 was lost: %2.

The program keeps running and reconnects by itself every few seconds.</translation>
    </message>
    <message>
        <source>No se puede conectar con el broker MQTT %1: %2.

El programa sigue funcionando y vuelve a conectar solo cada pocos segundos.</source>
        <translation>Cannot connect to the MQTT broker %1: %2.

The program keeps running and reconnects by itself every few seconds.</translation>
    </message>
    <message>
        <source>Broker MQTT %1: sin conexión: %2. Reintento en %3 s</source>
        <translation>MQTT broker %1: not connected: %2. Retrying in %3 s</translation>
    </message>
</context>
<context>
    <name>orvelo::BrokerSettings</name>
    <message>
        <source>El ajuste %1 = «%2» de %3 no es un prefijo de temas válido: no puede estar vacío, ni tener un nivel vacío (/ al principio o al final, o //), ni llevar + ni #.</source>
        <translation>The setting %1 = “%2” in %3 is not a valid topic prefix: it cannot be empty, have an empty level (/ at the start or at the end, or //), or contain + or #.</translation>
    </message>
    <message>
        <source>El ajuste %1 = «%2» de %3 no es un puerto de red válido (de 1 a 65535).</source>
        <translation>The setting %1 = “%2” in %3 is not a valid network port (1 to 65535).</translation>
    </message>
    <message>
        <source>No se puede usar el archivo de contraseña del broker %1 (ajuste %2 de %3): %4.</source>
        <translation>The broker password file %1 (setting %2 in %3) cannot be used: %4.</translation>
    </message>
    <message>
        <source>Broker MQTT: no se usa, un ajuste no es válido</source>
        <translation>MQTT broker: not used, a setting is not valid</translation>
    </message>
    <message>
        <source>Broker MQTT %1: no se usa, un ajuste no es válido</source>
        <translation>MQTT broker %1: not used, a setting is not valid</translation>
    </message>
</context>
<context>
    <name>orvelo::CommandLine</name>
    <message>
        <source>Muestra esta ayuda y termina.</source>
        <translation>Shows this help and exits.</translation>
    </message>
    <message>
        <source>Muestra la versión y termina.</source>
        <translation>Shows the version and exits.</translation>
    </message>
    <message>
        <source>opción desconocida: %1</source>
        <translation>unknown option: %1</translation>
    </message>
    <message>
        <source>falta el valor de %1</source>
        <translation>missing value for %1</translation>
    </message>
    <message>
        <source>%1 no lleva valor</source>
        <translation>%1 takes no value</translation>
    </message>
    <message>
        <source>Opciones:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>opción repetida: %1</source>
        <translation>option given twice: %1</translation>
    </message>
    <message>
        <source>el valor de %1 está vacío</source>
        <translation>the value of %1 is empty</translation>
    </message>
    <message>
        <source>argumento de más: %1</source>
        <translation>extra argument: %1</translation>
    </message>
</context>
<context>
    <name>orvelo::ControlServer</name>
    <message>
        <source>desconocido</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>pid %1 uid %2</source>
        <translation>pid %1 uid %2</translation>
    </message>
    <message>
        <source>el socket %1 no pasa al grupo %2: %3</source>
        <translation>the socket %1 cannot be handed to group %2: %3</translation>
    </message>
    <message>
        <source>conexión rechazada: %1 no es root ni del grupo</source>
        <translation>connection refused: %1 is neither root nor in the group</translation>
    </message>
    <message>
        <source>más de %1 peticiones de set points por segundo en el socket: se rechazan las demás mientras sigan llegando</source>
        <translation>more than %1 set point requests per second on the socket: the rest are refused while they keep coming</translation>
    </message>
    <message>
        <source>set points rechazados: %1</source>
        <translation>set points refused: %1</translation>
    </message>
</context>
<context>
    <name>orvelo::DataLog</name>
    <message>
        <source>%1 no es una carpeta</source>
        <translation>%1 is not a folder</translation>
    </message>
    <message>
        <source>la carpeta %1 es de otro usuario (uid %2)</source>
        <translation>the folder %1 belongs to another user (uid %2)</translation>
    </message>
    <message>
        <source>el archivo es de otro usuario (uid %1)</source>
        <translation>the file belongs to another user (uid %1)</translation>
    </message>
    <message>
        <source>El control sigue funcionando</source>
        <translation>Control keeps running</translation>
    </message>
    <message>
        <source>Se reintenta en cada ciclo</source>
        <translation>Retried at every cycle</translation>
    </message>
    <message>
        <source>Registro de datos: %1</source>
        <translation>Data log: %1</translation>
    </message>
    <message>
        <source>1 línea descartada</source>
        <translation>1 line dropped</translation>
    </message>
    <message>
        <source>%1 líneas descartadas</source>
        <translation>%1 lines dropped</translation>
    </message>
    <message>
        <source>Registro de datos: el disco no responde al escribir %1; %2</source>
        <translation>Data log: the disk does not respond writing %1; %2</translation>
    </message>
    <message>
        <source>El registro de datos no puede escribir %1: el disco no responde.

%2; mientras tanto las líneas del registro se descartan y la línea de estado dice cuántas.</source>
        <translation>The data log cannot write %1: the disk does not respond.

%2; meanwhile the log lines are dropped and the status line says how many.</translation>
    </message>
    <message>
        <source>Registro de datos: %1 (%2)</source>
        <translation>Data log: %1 (%2)</translation>
    </message>
    <message>
        <source>Registro de datos: no se puede escribir %1: %2. %3%4</source>
        <translation>Data log: cannot write %1: %2. %3%4</translation>
    </message>
    <message>
        <source>No se puede escribir el registro de datos %1: %2.

%3; el registro se reanuda solo cuando se pueda escribir de nuevo.</source>
        <translation>Cannot write the data log %1: %2.

%3; logging resumes by itself once writing works again.</translation>
    </message>
</context>
<context>
    <name>orvelo::FileKind</name>
    <message>
        <source>es una FIFO, no un archivo común</source>
        <translation>is a FIFO, not a regular file</translation>
    </message>
    <message>
        <source>es un dispositivo, no un archivo común</source>
        <translation>is a device, not a regular file</translation>
    </message>
    <message>
        <source>es un socket, no un archivo común</source>
        <translation>is a socket, not a regular file</translation>
    </message>
    <message>
        <source>es un enlace simbólico, que no se sigue</source>
        <translation>is a symbolic link, which is not followed</translation>
    </message>
    <message>
        <source>no es un archivo común</source>
        <translation>is not a regular file</translation>
    </message>
</context>
<context>
    <name>orvelo::FolderSync</name>
    <message>
        <source>no se puede sincronizar con el disco la carpeta %1: %2</source>
        <translation>cannot sync the folder %1 to disk: %2</translation>
    </message>
    <message>
        <source>no se puede abrir la carpeta %1: %2</source>
        <translation>cannot open the folder %1: %2</translation>
    </message>
</context>
<context>
    <name>orvelo::IoPortCard</name>
    <message>
        <source>puertos %1 a %2</source>
        <translation>ports %1 to %2</translation>
    </message>
    <message>
        <source>los puertos no se pidieron al iniciar</source>
        <translation>the ports were not requested at start</translation>
    </message>
    <message>
        <source>ioperm: %1 (se piden sólo al iniciar el programa)</source>
        <translation>ioperm: %1 (they are requested only when the program starts)</translation>
    </message>
    <message>
        <source>este sistema no tiene ioperm</source>
        <translation>this system has no ioperm</translation>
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
    <name>orvelo::LineSocket</name>
    <message>
        <source>el otro extremo no lee lo que se le envía</source>
        <translation>the other end does not read what is sent to it</translation>
    </message>
    <message>
        <source>se ha cerrado la conexión</source>
        <translation>the connection was closed</translation>
    </message>
</context>
<context>
    <name>orvelo::LogSettings</name>
    <message>
        <source>Registro de datos: desactivado (%1)</source>
        <translation>Data log: off (%1)</translation>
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
    <name>orvelo::ModbusOptions</name>
    <message>
        <source>sensor/modbus/%1: clave desconocida</source>
        <translation>sensor/modbus/%1: unknown key</translation>
    </message>
    <message>
        <source>sensor/modbus/%1: valor no válido «%2»</source>
        <translation>sensor/modbus/%1: invalid value “%2”</translation>
    </message>
</context>
<context>
    <name>orvelo::ModbusSource</name>
    <message>
        <source>no se puede cargar el módulo Modbus %1: %2</source>
        <translation>cannot load the Modbus module %1: %2</translation>
    </message>
    <message>
        <source>no se puede abrir: %1</source>
        <translation>cannot open: %1</translation>
    </message>
    <message>
        <source>sin conexión: %1</source>
        <translation>no connection: %1</translation>
    </message>
    <message>
        <source>no se puede abrir el puerto serie: %1</source>
        <translation>cannot open the serial port: %1</translation>
    </message>
    <message>
        <source>sin conexión en %1 ms</source>
        <translation>no connection within %1 ms</translation>
    </message>
    <message>
        <source>sin respuesta en %1 ms</source>
        <translation>no response within %1 ms</translation>
    </message>
    <message>
        <source>el equipo responde con la excepción %1 (%2)</source>
        <translation>the device answers with exception %1 (%2)</translation>
    </message>
    <message>
        <source>función no admitida</source>
        <translation>function not supported</translation>
    </message>
    <message>
        <source>dirección de registro no válida</source>
        <translation>invalid register address</translation>
    </message>
    <message>
        <source>valor no válido</source>
        <translation>invalid value</translation>
    </message>
    <message>
        <source>falla del equipo</source>
        <translation>device failure</translation>
    </message>
    <message>
        <source>petición aceptada, en proceso</source>
        <translation>request accepted, in progress</translation>
    </message>
    <message>
        <source>equipo ocupado</source>
        <translation>device busy</translation>
    </message>
    <message>
        <source>pasarela sin camino</source>
        <translation>gateway path unavailable</translation>
    </message>
    <message>
        <source>el equipo detrás de la pasarela no responde</source>
        <translation>the device behind the gateway does not respond</translation>
    </message>
    <message>
        <source>código desconocido</source>
        <translation>unknown code</translation>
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
    <name>orvelo::MosquittoClient</name>
    <message>
        <source>nombre de servidor desconocido</source>
        <translation>unknown host name</translation>
    </message>
    <message>
        <source>no se puede leer el certificado de CA %1</source>
        <translation>cannot read the CA certificate %1</translation>
    </message>
    <message>
        <source>la biblioteca %1 es la versión %2.%3.%4; se necesita la %5.%6 o posterior</source>
        <translation>the library %1 is version %2.%3.%4; version %5.%6 or later is needed</translation>
    </message>
</context>
<context>
    <name>orvelo::Output</name>
    <message>
        <source>%1: no se puede escribir la salida: %2</source>
        <translation>%1: cannot write the output: %2</translation>
    </message>
</context>
<context>
    <name>orvelo::PidState</name>
    <message>
        <source>Control: PID, objetivo %1 °C, salida %2 %</source>
        <translation>Control: PID, target %1 °C, output %2 %</translation>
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
    <name>orvelo::PluginLoader</name>
    <message>
        <source>no existe</source>
        <translation>does not exist</translation>
    </message>
    <message>
        <source>no es un complemento de Qt válido</source>
        <translation>is not a valid Qt plugin</translation>
    </message>
    <message>
        <source>es de otra versión del programa</source>
        <translation>belongs to another version of the program</translation>
    </message>
</context>
<context>
    <name>orvelo::PortBackend</name>
    <message>
        <source>la dirección %1 está fuera de la tarjeta (%2 a %3)</source>
        <translation>the address %1 is outside the card (%2 to %3)</translation>
    </message>
</context>
<context>
    <name>orvelo::PortDriver</name>
    <message>
        <source>Tarjeta de E/S simulada: %1</source>
        <translation>Simulated I/O card: %1</translation>
    </message>
    <message>
        <source>Tarjeta de E/S real: %1</source>
        <translation>Real I/O card: %1</translation>
    </message>
    <message>
        <source>Tarjeta de E/S sin configurar</source>
        <translation>I/O card not configured</translation>
    </message>
    <message>
        <source>No hay tarjeta de E/S configurada: no se escribe la dirección %1.</source>
        <translation>No I/O card is configured: address %1 is not written.</translation>
    </message>
    <message>
        <source>No hay tarjeta de E/S configurada: no se lee la dirección %1.</source>
        <translation>No I/O card is configured: address %1 is not read.</translation>
    </message>
    <message>
        <source>Error en la tarjeta de E/S %1: %2</source>
        <translation>Error on the I/O card %1: %2</translation>
    </message>
    <message>
        <source>No se puede escribir en la tarjeta de E/S %1: %2</source>
        <translation>Cannot write to the I/O card %1: %2</translation>
    </message>
    <message>
        <source>Error al leer la tarjeta de E/S %1: %2</source>
        <translation>Error reading the I/O card %1: %2</translation>
    </message>
    <message>
        <source>No se puede leer la tarjeta de E/S %1: %2</source>
        <translation>Cannot read the I/O card %1: %2</translation>
    </message>
</context>
<context>
    <name>orvelo::PortSpaceFile</name>
    <message>
        <source>%1 (se abre sólo al iniciar el programa)</source>
        <translation>%1 (it is opened only when the program starts)</translation>
    </message>
    <message>
        <source>no se puede crear la carpeta %1</source>
        <translation>cannot create the folder %1</translation>
    </message>
    <message>
        <source>dirección %1: %2</source>
        <translation>address %1: %2</translation>
    </message>
    <message>
        <source>escritura incompleta</source>
        <translation>incomplete write</translation>
    </message>
    <message>
        <source>fin del archivo, nada que leer</source>
        <translation>end of file, nothing to read</translation>
    </message>
    <message>
        <source>sin ioperm en este sistema: por /dev/port</source>
        <translation>no ioperm on this system: through /dev/port</translation>
    </message>
</context>
<context>
    <name>orvelo::Protocol</name>
    <message>
        <source>respuesta no válida del servicio</source>
        <translation>invalid reply from the service</translation>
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
    <name>orvelo::SensorFormats</name>
    <message>
        <source>lectura vacía</source>
        <translation>empty reading</translation>
    </message>
    <message>
        <source>no es un número: «%1»</source>
        <translation>not a number: “%1”</translation>
    </message>
    <message>
        <source>el DS18B20 da su valor de encendido (85 °C), no una medida</source>
        <translation>the DS18B20 gives its power-on value (85 °C), not a measurement</translation>
    </message>
    <message>
        <source>valor fuera de rango: %1 °C</source>
        <translation>value out of range: %1 °C</translation>
    </message>
    <message>
        <source>el indicador de falla del chip no es un número: «%1»</source>
        <translation>the chip&apos;s fault flag is not a number: “%1”</translation>
    </message>
    <message>
        <source>el chip marca la entrada en falla</source>
        <translation>the chip flags the input as faulty</translation>
    </message>
    <message>
        <source>error de CRC en el bus 1-Wire</source>
        <translation>CRC error on the 1-Wire bus</translation>
    </message>
    <message>
        <source>formato de w1_slave no reconocido: «%1»</source>
        <translation>unrecognized w1_slave format: “%1”</translation>
    </message>
    <message>
        <source>el DS18B20 no responde (todos los bytes en 0)</source>
        <translation>the DS18B20 does not respond (all bytes 0)</translation>
    </message>
    <message>
        <source>la respuesta trae %1 registros, se esperaban %2</source>
        <translation>the response carries %1 registers, %2 were expected</translation>
    </message>
</context>
<context>
    <name>orvelo::SensorReader</name>
    <message>
        <source>la lectura no termina desde hace %1 s</source>
        <translation>the read has not finished for %1 s</translation>
    </message>
    <message>
        <source>la última lectura tiene %1 s</source>
        <translation>the last reading is %1 s old</translation>
    </message>
    <message>
        <source>ninguna lectura en %1 s</source>
        <translation>no reading in %1 s</translation>
    </message>
    <message>
        <source>lectura fallida</source>
        <translation>read failed</translation>
    </message>
    <message>
        <source>Sensor %1: %2</source>
        <translation>Sensor %1: %2</translation>
    </message>
    <message>
        <source>Sensor %1: esperando la primera lectura</source>
        <translation>Sensor %1: waiting for the first reading</translation>
    </message>
    <message>
        <source>Falla del sensor %1: %2. Salida en 0.</source>
        <translation>Sensor %1 fault: %2. Output at 0.</translation>
    </message>
    <message>
        <source>No se puede leer la temperatura del sensor %1: %2.

La salida de la tarjeta queda en 0 hasta que vuelva una lectura válida.</source>
        <translation>Cannot read the temperature from sensor %1: %2.

The card output stays at 0 until a valid reading comes back.</translation>
    </message>
</context>
<context>
    <name>orvelo::SensorSource</name>
    <message>
        <source>simulado</source>
        <translation>simulated</translation>
    </message>
    <message>
        <source>no hay generador simulado</source>
        <translation>no simulated generator</translation>
    </message>
    <message>
        <source>no hay tarjeta de E/S para leer</source>
        <translation>no I/O card to read</translation>
    </message>
    <message>
        <source>recinto simulado</source>
        <translation>simulated enclosure</translation>
    </message>
    <message>
        <source>no hay recinto simulado</source>
        <translation>no simulated enclosure</translation>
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
    <name>orvelo::ServiceClient</name>
    <message>
        <source>ruta demasiado larga</source>
        <translation>path too long</translation>
    </message>
    <message>
        <source>respuesta demasiado larga</source>
        <translation>reply too long</translation>
    </message>
    <message>
        <source>Servicio talvord (%1): conectado</source>
        <translation>talvord service (%1): connected</translation>
    </message>
    <message>
        <source>Servicio talvord (%1): %2</source>
        <translation>talvord service (%1): %2</translation>
    </message>
    <message>
        <source>Servicio talvord (%1): no responde (%2); se reintenta</source>
        <translation>talvord service (%1): not responding (%2); retrying</translation>
    </message>
    <message>
        <source>el servicio talvord no responde</source>
        <translation>the talvord service is not responding</translation>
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
    <name>orvelo::SourceSpec</name>
    <message>
        <source>«%1» no es hwmon:CHIP/tempN</source>
        <translation>“%1” is not hwmon:CHIP/tempN</translation>
    </message>
    <message>
        <source>«%1» no es w1:28-XXXXXXXXXXXX (12 cifras hexadecimales en minúsculas)</source>
        <translation>“%1” is not w1:28-XXXXXXXXXXXX (12 lowercase hexadecimal digits)</translation>
    </message>
    <message>
        <source>«%1» no es iio:NOMBRE</source>
        <translation>“%1” is not iio:NAME</translation>
    </message>
    <message>
        <source>«%1»: el archivo necesita una ruta absoluta</source>
        <translation>“%1”: the file needs an absolute path</translation>
    </message>
    <message>
        <source>«%1» no nombra un puerto serie</source>
        <translation>“%1” does not name a serial port</translation>
    </message>
    <message>
        <source>«%1» no es modbus-tcp://HOST:PUERTO</source>
        <translation>“%1” is not modbus-tcp://HOST:PORT</translation>
    </message>
    <message>
        <source>fuente de temperatura desconocida: «%1»</source>
        <translation>unknown temperature source: “%1”</translation>
    </message>
</context>
<context>
    <name>orvelo::StateFile</name>
    <message>
        <source>la última línea no termina: el fichero está cortado</source>
        <translation>the last line has no end: the file is cut short</translation>
    </message>
    <message>
        <source>línea no válida «%1»</source>
        <translation>invalid line “%1”</translation>
    </message>
    <message>
        <source>falta %1</source>
        <translation>%1 is missing</translation>
    </message>
    <message>
        <source>más de %1 bytes</source>
        <translation>more than %1 bytes</translation>
    </message>
</context>
<context>
    <name>orvelo::Station</name>
    <message>
        <source>la ventana de control está cerrada: no hay control en marcha</source>
        <translation>the control window is closed: no control is running</translation>
    </message>
    <message>
        <source>no se puede guardar la banda en %1: %2</source>
        <translation>cannot store the band in %1: %2</translation>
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
    <name>orvelo::SysfsSources</name>
    <message>
        <source>el archivo es más largo de lo esperado</source>
        <translation>the file is longer than expected</translation>
    </message>
    <message>
        <source>no hay ningún chip hwmon llamado «%1» en %2</source>
        <translation>there is no hwmon chip named “%1” in %2</translation>
    </message>
    <message>
        <source>hay %1 chips hwmon llamados «%2» en %3; no se sabe cuál leer</source>
        <translation>there are %1 hwmon chips named “%2” in %3; which one to read is unknown</translation>
    </message>
    <message>
        <source>el dispositivo 1-Wire no está conectado (%1)</source>
        <translation>the 1-Wire device is not connected (%1)</translation>
    </message>
    <message>
        <source>no hay ningún dispositivo IIO llamado «%1» en %2</source>
        <translation>there is no IIO device named “%1” in %2</translation>
    </message>
    <message>
        <source>hay %1 dispositivos IIO llamados «%2» en %3; no se sabe cuál leer</source>
        <translation>there are %1 IIO devices named “%2” in %3; which one to read is unknown</translation>
    </message>
    <message>
        <source>el archivo no se modifica desde hace %1 s (límite: %2 s)</source>
        <translation>the file has not been modified for %1 s (limit: %2 s)</translation>
    </message>
    <message>
        <source>la hora de modificación del archivo está %1 s en el futuro (límite: %2 s)</source>
        <translation>the file&apos;s modification time is %1 s in the future (limit: %2 s)</translation>
    </message>
    <message>
        <source>hay %1 chips con este nombre</source>
        <translation>there are %1 chips with this name</translation>
    </message>
    <message>
        <source>hay %1 dispositivos con este nombre</source>
        <translation>there are %1 devices with this name</translation>
    </message>
</context>
<context>
    <name>orvelo::TelemetryFollower</name>
    <message>
        <source>%1: controlador sin noticias</source>
        <translation>%1: no news from the controller</translation>
    </message>
    <message>
        <source>%1: controlador en línea</source>
        <translation>%1: controller online</translation>
    </message>
    <message>
        <source>%1: controlador fuera de línea</source>
        <translation>%1: controller offline</translation>
    </message>
    <message>
        <source>, %1 mensajes descartados por exceso</source>
        <translation>, %1 messages dropped for excess</translation>
    </message>
</context>
<context>
    <name>orvelo::TelemetryPublisher</name>
    <message>
        <source>, publica en %1</source>
        <translation>, publishing under %1</translation>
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
    <name>orvelo::Wiring</name>
    <message>
        <source>%1 y %2 de %3</source>
        <translation>%1 and %2 from %3</translation>
    </message>
    <message>
        <source>%1 = «%2» no es una dirección de E/S válida</source>
        <translation>%1 = “%2” is not a valid I/O address</translation>
    </message>
    <message>
        <source>El ajuste %1 = «%2» de %3 no es una dirección de E/S válida: se escribe en hexadecimal con 0x, de 0x0 a 0xfffc (por ejemplo 0x104 o 0xe000).

La tarjeta de E/S %4 no se usa hasta que se corrija el ajuste y se reinicie el programa.</source>
        <translation>The setting %1 = “%2” in %3 is not a valid I/O address: it is written in hexadecimal with 0x, from 0x0 to 0xfffc (for example 0x104 or 0xe000).

The I/O card %4 is not used until the setting is corrected and the program is restarted.</translation>
    </message>
    <message>
        <source>%1: no es un número</source>
        <translation>%1: not a number</translation>
    </message>
    <message>
        <source>no se puede leer el puerto A de la tarjeta (%1)</source>
        <translation>cannot read port A of the card (%1)</translation>
    </message>
    <message>
        <source>%1: no es un número de segundos de %2 a %3</source>
        <translation>%1: not a number of seconds from %2 to %3</translation>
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
    <message>
        <source>Estado del control</source>
        <translation>Control state</translation>
    </message>
    <message>
        <source>Control: %1: el puerto B queda en 0 hasta que se corrija</source>
        <translation>Control: %1: port B stays at 0 until it is corrected</translation>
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
    <message>
        <source>es un archivo de la carpeta de registros que se lee (%1)</source>
        <translation>is a file of the log folder being read (%1)</translation>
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
    <message>
        <source>es de solo lectura</source>
        <translation>is read-only</translation>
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
    <name>orvelo::settings</name>
    <message>
        <source>no es true ni false</source>
        <translation>is neither true nor false</translation>
    </message>
    <message>
        <source>no es %1</source>
        <translation>is not %1</translation>
    </message>
    <message>
        <source> ni </source>
        <extracomment>between the allowed values: &quot;no es serial ni mqtt&quot;</extracomment>
        <translation> or </translation>
    </message>
    <message>
        <source>no es un número entero</source>
        <translation>is not a whole number</translation>
    </message>
    <message>
        <source>no es un número</source>
        <translation>is not a number</translation>
    </message>
    <message>
        <source>menor que %1</source>
        <translation>less than %1</translation>
    </message>
    <message>
        <source>fuera de %1 a %2</source>
        <translation>outside %1 to %2</translation>
    </message>
    <message>
        <source>%1 = «%2»: %3</source>
        <translation>%1 = “%2”: %3</translation>
    </message>
    <message>
        <source>%1; se usa %2</source>
        <translation>%1; %2 is used</translation>
    </message>
    <message>
        <source>no se puede leer %1: %2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>no se puede consultar %1: %2</source>
        <translation>cannot check %1: %2</translation>
    </message>
    <message>
        <source>%1 es de uid %2 con modo %3: ha de ser de root y solo root puede modificarlo</source>
        <translation>%1 belongs to uid %2 with mode %3: it must belong to root and only root may change it</translation>
    </message>
    <message>
        <source>%1 no es un archivo</source>
        <translation>%1 is not a file</translation>
    </message>
    <message>
        <source>valores de fábrica, pues %1</source>
        <translation>factory values, since %1</translation>
    </message>
    <message>
        <source>no se puede crear la carpeta %1: %2</source>
        <translation>cannot create the folder %1: %2</translation>
    </message>
    <message>
        <source>%1 es un enlace simbólico y no se sigue: sustitúyalo por el archivo mismo</source>
        <translation>%1 is a symbolic link and is not followed: replace it with the file itself</translation>
    </message>
    <message>
        <source>no se puede abrir %1: %2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>no es un archivo normal</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>no se puede proteger %1: %2</source>
        <translation>cannot protect %1: %2</translation>
    </message>
    <message>
        <source>no se pudo escribir %1</source>
        <translation>could not write %1</translation>
    </message>
    <message>
        <source>no existe el grupo %1; créelo con: groupadd --system %1</source>
        <translation>the group %1 does not exist; create it with: groupadd --system %1</translation>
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
    <message>
        <source>Ajuste de control de %1 que no es válido:
%2

El puerto B queda en 0 hasta que se corrija y se reinicie el programa.</source>
        <translation>A control setting in %1 is not valid:
%2

Port B stays at 0 until it is corrected and the program restarted.</translation>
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
<context>
    <name>orvelo::talvorctl</name>
    <message>
        <source>Set points: mínimo %1 °C, máximo %2 °C</source>
        <translation>Set points: minimum %1 °C, maximum %2 °C</translation>
    </message>
    <message>
        <source>%1 °C (lectura %2 °C)</source>
        <translation>%1 °C (reading %2 °C)</translation>
    </message>
    <message>
        <source>sin lectura</source>
        <translation>no reading</translation>
    </message>
    <message>
        <source>Temperatura: %1</source>
        <translation>Temperature: %1</translation>
    </message>
    <message>
        <source>Salida (puerto B): %1</source>
        <translation>Output (port B): %1</translation>
    </message>
    <message>
        <source>Hot: %1   Cold: %2</source>
        <translation>Hot: %1   Cold: %2</translation>
    </message>
    <message>
        <source>respuesta demasiado larga</source>
        <translation>reply too long</translation>
    </message>
    <message>
        <source>sin respuesta en 5 s</source>
        <translation>no reply within 5 s</translation>
    </message>
    <message>
        <source>uso: talvorctl [--socket RUTA] status
     talvorctl [--socket RUTA] set-points MÍNIMO MÁXIMO</source>
        <translation>usage: talvorctl [--socket PATH] status
       talvorctl [--socket PATH] set-points MINIMUM MAXIMUM</translation>
    </message>
    <message>
        <source>Pregunta a talvord por su estado, o le da una banda nueva (grados enteros pares), por
su socket local.</source>
        <translation>Asks talvord for its state, or gives it a new band (even whole degrees), over
its local socket.</translation>
    </message>
    <message>
        <source>Socket de talvord (por omisión service/socket de talvor.ini).</source>
        <translation>talvord&apos;s socket (by default service/socket in talvor.ini).</translation>
    </message>
    <message>
        <source>RUTA</source>
        <extracomment>the value of --socket, as the usage line names it</extracomment>
        <translation>PATH</translation>
    </message>
    <message>
        <source>talvorctl: no se puede conectar con talvord en %1: %2</source>
        <translation>talvorctl: cannot connect to talvord at %1: %2</translation>
    </message>
    <message>
        <source>talvorctl: talvord no responde (%1): %2</source>
        <translation>talvorctl: talvord is not responding (%1): %2</translation>
    </message>
    <message>
        <source>talvorctl: respuesta no válida del servicio (%1)</source>
        <translation>talvorctl: invalid reply from the service (%1)</translation>
    </message>
</context>
<context>
    <name>orvelo::talvord</name>
    <message>
        <source>no se puede leer %1: valores por omisión</source>
        <translation>cannot read %1: default values</translation>
    </message>
    <message>
        <source>set points de %1: mínimo %2, máximo %3</source>
        <translation>set points from %1: minimum %2, maximum %3</translation>
    </message>
    <message>
        <source>sin set points guardados en %1 (%2): mínimo -70, máximo 50</source>
        <translation>no set points stored in %1 (%2): minimum -70, maximum 50</translation>
    </message>
    <message>
        <source>set points: mínimo %1, máximo %2</source>
        <translation>set points: minimum %1, maximum %2</translation>
    </message>
    <message>
        <source>fin: puerto B en 0</source>
        <translation>end: port B at 0</translation>
    </message>
    <message>
        <source>no se pueden atender SIGTERM/SIGINT/SIGHUP (%1): al detenerlo el puerto B no se pone en 0</source>
        <translation>cannot handle SIGTERM/SIGINT/SIGHUP (%1): port B is not set to 0 when the service is stopped</translation>
    </message>
    <message>
        <source>en marcha: %1, socket %2</source>
        <translation>running: %1, socket %2</translation>
    </message>
    <message>
        <source>%1: %2: el puerto B queda en 0 hasta que se corrija</source>
        <translation>%1: %2: port B stays at 0 until it is corrected</translation>
    </message>
</context>
<context>
    <name>orvelo::talvorsensors</name>
    <message>
        <source>uso: talvor-sensors [--sysfs-root carpeta]</source>
        <translation>usage: talvor-sensors [--sysfs-root folder]</translation>
    </message>
    <message>
        <source>Muestra los sensores de temperatura de este equipo (hwmon, 1-Wire, IIO)
con una lectura de cada uno y el valor de sensor/source que lo elige.</source>
        <translation>Shows the temperature sensors of this machine (hwmon, 1-Wire, IIO)
with one reading of each and the sensor/source value that selects it.</translation>
    </message>
    <message>
        <source>Carpeta que contiene sys/ (por omisión /), como sensor/sysfs_root.</source>
        <translation>Folder that holds sys/ (by default /), like sensor/sysfs_root.</translation>
    </message>
    <message>
        <source>carpeta</source>
        <extracomment>the value of --sysfs-root, as the usage line names it</extracomment>
        <translation>folder</translation>
    </message>
    <message>
        <source>No se encontró ningún sensor de temperatura bajo %1.</source>
        <translation>No temperature sensor found under %1.</translation>
    </message>
    <message>
        <source>Sensores de temperatura bajo %1:</source>
        <translation>Temperature sensors under %1:</translation>
    </message>
    <message>
        <source>«%1»</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>no utilizable: %1</source>
        <translation>not usable: %1</translation>
    </message>
    <message>
        <source>falla: %1</source>
        <translation>fault: %1</translation>
    </message>
    <message>
        <source>Se escribe en ~/.config/Orvelo/talvor.ini, sección [sensor], clave source. Otras fuentes:
  file:/RUTA (un número en °C), card:adc (puerto A de la tarjeta),
  modbus-tcp://EQUIPO:502, modbus-rtu:/dev/ttyUSB0 (con las claves sensor/modbus/*),
  enclosure (un recinto simulado que sigue las salidas, con las claves sensor/enclosure/*).</source>
        <translation>It is written in ~/.config/Orvelo/talvor.ini, section [sensor], key source. Other sources:
  file:/PATH (a number in °C), card:adc (port A of the card),
  modbus-tcp://HOST:502, modbus-rtu:/dev/ttyUSB0 (with the keys sensor/modbus/*),
  enclosure (a simulated enclosure that follows the outputs, with the keys sensor/enclosure/*).</translation>
    </message>
    <message>
        <source>--sysfs-root %1: no es una carpeta</source>
        <translation>--sysfs-root %1: not a folder</translation>
    </message>
</context>
</TS>
