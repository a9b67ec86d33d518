# An application is imported by its UUID URL and its contract, separated by a comma:
# `UUID_URL,CONTRACT_ID`.
terraform import tivrak_quinby_application.example Nz8fXUWGRcmJsDcOhJpEGg,1-ABCDE
