# The bot analytics settings are imported by their security configuration: `CONFIG_ID`.
terraform import tivrak_truvam_bot_analytics_settings.example 43253
