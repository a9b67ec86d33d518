# A connector is imported by its UUID URL and its contract, separated by a comma:
# `UUID_URL,CONTRACT_ID`.
terraform import tivrak_quinby_connector.example lq5vR0eZQhSEx9A4bq2xiw,1-ABCDE
