# The bot analytics cookie settings are imported by their security configuration: `CONFIG_ID`.
terraform import tivrak_truvam_bot_analytics_cookie.example 43253
